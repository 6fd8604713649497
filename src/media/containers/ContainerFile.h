// The file a container walk reads (a photo's locator, a movie's reader): exact reads of small
// ranges through the platform file system, a count of the headers read against a limit, and the
// first failure met, kept sticky so that the walk can stop with `return file.fail(...)` and
// report once; after it every read and count fails at once.
#pragma once

#include <cstdint>
#include <vector>

#include "media/containers/ContainerLocation.h"
#include "media/containers/FourCc.h"
#include "platform/FileSystem.h"

namespace tavik::media {

class ContainerFile {
 public:
  ContainerFile(platform::InputFile& file, std::uint64_t size) : m_file(file), m_size(size) {}

  std::uint64_t size() const { return m_size; }

  // Reads exactly `count` bytes from `offset` into `bytes`. False when they do not all lie in
  // the file (Truncated) or the file system fails (ReadFailed).
  [[nodiscard]] bool read(std::uint64_t offset, std::uint64_t count,
                          std::vector<std::uint8_t>& bytes);

  // Counts one header read at `where`; false (TooManyBoxes) when more than `limit` were read.
  [[nodiscard]] bool countHeader(std::uint64_t where, std::uint64_t limit);

  // Records a failure at file offset `where`, unless one is recorded already. Always false.
  bool fail(LocateStatus status, std::uint64_t where);
  bool failed() const { return m_failed; }
  // The first failure and the file offset at fault; ReadFailed and 0 before any.
  LocateStatus status() const { return m_status; }
  std::uint64_t where() const { return m_where; }

  // The location of a walk that failed: kind, status and offset of the first failure.
  ExifLocation failure(ContainerKind kind) const;
  // Records a failure as fail() does and returns the location of the walk that failed.
  ExifLocation failure(ContainerKind kind, LocateStatus status, std::uint64_t where);

 private:
  platform::InputFile& m_file;
  std::uint64_t m_size;
  std::uint64_t m_headers = 0;
  bool m_failed = false;
  LocateStatus m_status = LocateStatus::ReadFailed;
  std::uint64_t m_where = 0;
};

// A location without EXIF data or with a status of its own, not from a failed walk.
ExifLocation locationWith(ContainerKind kind, LocateStatus status);

// The TIFF structure that begins at file offset `offset` (or 6 bytes later, behind
// "Exif\0\0") and reaches to `end`, the end of the piece that holds it: `block`'s offset,
// length and header. False, with the failure recorded in `file`: BadTiffHeader when no TIFF
// header with the magic number 42 begins there.
bool locateTiffBlock(ContainerFile& file, std::uint64_t offset, std::uint64_t end,
                     TiffBlock& block);

}  // namespace tavik::media
