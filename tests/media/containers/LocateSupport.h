// Running the container layer over bytes in memory in tests: the location found, and how many
// bytes and reads it cost.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ContainerFixture.h"
#include "media/containers/ExifLocator.h"
#include "platform/FileSystem.h"

namespace tavik::testing {

// A file in memory that counts what is read from it.
class CountingInput final : public platform::InputFile {
 public:
  explicit CountingInput(const Bytes& bytes) : m_bytes(bytes) {}
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out) override {
    ++reads;
    out.clear();
    if (offset >= m_bytes.size()) return true;
    const std::size_t from = static_cast<std::size_t>(offset);
    const std::size_t n = std::min(count, m_bytes.size() - from);
    out.assign(m_bytes.begin() + static_cast<long>(from),
               m_bytes.begin() + static_cast<long>(from + n));
    bytesRead += n;
    return true;
  }

  int reads = 0;
  std::uint64_t bytesRead = 0;

 private:
  const Bytes& m_bytes;
};

struct Located {
  media::ExifLocation location;
  int reads = 0;
  std::uint64_t bytesRead = 0;
};

inline Located locate(const Bytes& file) {
  CountingInput input(file);
  Located result{media::locateExif(input, file.size()), 0, 0};
  result.reads = input.reads;
  result.bytesRead = input.bytesRead;
  return result;
}

// The bytes of the file a block in the file covers; empty when it reaches outside.
inline Bytes blockBytes(const Bytes& file, const media::TiffBlock& block) {
  if (block.offset > file.size() || block.length > file.size() - block.offset) return {};
  const auto from = file.begin() + static_cast<long>(block.offset);
  return Bytes(from, from + static_cast<long>(block.length));
}

// `bytes` with `with` written over them from `at`.
inline Bytes patched(Bytes bytes, std::size_t at, const Bytes& with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(at));
  return bytes;
}

// The offset of the first box or chunk of type `type` (its size field, four bytes before the
// type); the lengths of PNG chunks sit there too.
inline std::size_t boxAt(const Bytes& bytes, const std::string& type, std::size_t from = 0) {
  const auto it =
      std::search(bytes.begin() + static_cast<long>(from), bytes.end(), type.begin(), type.end());
  return static_cast<std::size_t>(it - bytes.begin()) - 4;
}

inline Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

}  // namespace tavik::testing
