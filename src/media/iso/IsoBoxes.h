// Box headers of the ISO base media file format that HEIF, AVIF and CR3 files are made of: a
// 32-bit big-endian size (1: a 64-bit size follows the type; 0: the box reaches to the end of
// its parent), a four-character type, and for type `uuid` a 16-byte identifier.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "media/containers/ContainerFile.h"

namespace tavik::media {

struct BoxHeader {
  std::uint64_t offset = 0;      // file offset of the size field
  std::uint64_t size = 0;        // the whole box, header included
  std::uint64_t headerSize = 0;  // 8; 16 with a 64-bit size; 16 more for a `uuid` box
  std::uint32_t type = 0;
  std::array<std::uint8_t, 16> uuid{};  // `uuid` boxes only

  std::uint64_t payload() const { return offset + headerSize; }
  std::uint64_t payloadSize() const { return size - headerSize; }
  std::uint64_t end() const { return offset + size; }
};

// The longest box header: 64-bit size and a `uuid` identifier.
inline constexpr std::uint64_t kMaxBoxHeaderBytes = 32;
// Version and flags, which begin the payload of a full box (`meta`, `iinf`, `iloc`, `infe`).
inline constexpr std::uint64_t kFullBoxFields = 4;

// Parses the header of the box at file offset `offset` from `head`, which holds the file's bytes
// from there (up to kMaxBoxHeaderBytes of them, fewer where its parent ends). The parent ends at
// `parentEnd`, at most the file's size. False, with the failure recorded in `file`: Truncated
// when the header or the box runs past the end of the file, BadSize when its size is below its
// header or it runs past its parent.
bool parseBoxHeader(ContainerFile& file, std::span<const std::uint8_t> head, std::uint64_t offset,
                    std::uint64_t parentEnd, BoxHeader& box);

// Reads and parses the header of the box at `offset`, counting it against kMaxBoxesRead.
bool readBoxHeader(ContainerFile& file, std::uint64_t offset, std::uint64_t parentEnd,
                   BoxHeader& box);

// The first box of the range [begin, end) of sibling boxes that `wanted` accepts (reading their
// headers only); nullopt in `found` when none does. False, with the failure recorded in `file`,
// when a header cannot be read or parsed.
template <typename Wanted>
bool findBox(ContainerFile& file, std::uint64_t begin, std::uint64_t end, Wanted wanted,
             std::optional<BoxHeader>& found) {
  found.reset();
  for (std::uint64_t at = begin; at < end;) {
    BoxHeader box;
    if (!readBoxHeader(file, at, end, box)) return false;
    if (wanted(box)) {
      found = box;
      return true;
    }
    at = box.end();
  }
  return true;
}

}  // namespace tavik::media
