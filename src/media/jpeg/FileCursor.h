// Sequential reading of a file's first bytes through the platform file system, a small chunk
// at a time, so that reading the start of a file never costs more than the bytes it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::media {

class FileCursor {
 public:
  FileCursor(platform::FileSystem& fs, const std::string& path, std::uint64_t offset = 0);
  // Reads a file already open (null: one that could not be opened), which others may go on
  // reading.
  explicit FileCursor(std::shared_ptr<platform::InputFile> file, std::uint64_t offset = 0);

  // The next byte. False at the end of the file or when the file cannot be read.
  bool next(std::uint8_t& byte);
  // Appends up to `count` further bytes to `out` (fewer at the end of the file). False when
  // the file cannot be read.
  bool append(std::size_t count, std::vector<std::uint8_t>& out);

  // The file offset of the next byte.
  std::uint64_t offset() const { return m_chunkOffset + m_index; }
  // A read of the file system failed (as opposed to the file ending).
  bool failed() const { return m_failed; }

 private:
  bool fill();

  std::shared_ptr<platform::InputFile> m_file;  // open for the cursor's lifetime
  std::vector<std::uint8_t> m_chunk;
  std::uint64_t m_chunkOffset = 0;  // file offset of m_chunk[0]
  std::size_t m_index = 0;          // next byte within m_chunk
  bool m_failed = false;
};

}  // namespace tavik::media
