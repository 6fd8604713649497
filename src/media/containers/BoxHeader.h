// The header of a box of the ISO base media file format, which HEIF, AVIF, CR3 and QuickTime or
// MP4 movies are all made of: a 32-bit big-endian size (1: a 64-bit size follows the type; 0: the
// box reaches to the end of its parent), a four-character type, and for type `uuid` a 16-byte
// identifier. Decoded from bytes alone, for the first bytes of a file and for the walker of the
// boxes (IsoBoxes.h) alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tavik::media {

struct BoxHeader {
  std::uint64_t offset = 0;      // file offset of the size field
  std::uint64_t size = 0;        // the whole box, header included
  std::uint64_t headerSize = 0;  // 8; 16 with a 64-bit size; 16 more for a `uuid` box
  std::uint32_t type = 0;
  std::array<std::uint8_t, 16> uuid{};  // `uuid` boxes only

  std::uint64_t payload() const { return offset + headerSize; }
  std::uint64_t payloadSize() const { return size - headerSize; }
  // Never overflows: the walker only yields boxes that lie inside their parent.
  std::uint64_t end() const { return offset + size; }
};

// The shortest box header: size and type.
inline constexpr std::uint64_t kShortBoxHeaderBytes = 8;
// The longest box header: 64-bit size and a `uuid` identifier.
inline constexpr std::uint64_t kMaxBoxHeaderBytes = 32;
// Version and flags, which begin the payload of a full box (`meta`, `iinf`, `iloc`, `infe`).
inline constexpr std::uint64_t kFullBoxFields = 4;

// Where a box stands: at the top of the file, or inside another box.
enum class BoxLevel { Top, Nested };

// What a size of 0 means inside another box (at the top of the file it always reaches to the
// file's end). Image files in ISO boxes let it reach to the end of the parent; QuickTime allows
// it only at the top, so inside a movie it is a damaged box.
enum class NestedSizeZero { ReachesParentEnd, Refused };

// How header bytes failed to describe a box.
enum class BoxFault {
  None,
  Truncated,  // the header or the box runs past the end of the file
  BadSize,    // a size below its header, past its parent, or 0 where that is refused
};

// Decodes the header of the box at file offset `offset` from `head`, the file's bytes from there
// (up to kMaxBoxHeaderBytes of them, fewer where its parent ends). The parent ends at
// `parentEnd`, at most `fileSize`.
BoxFault decodeBoxHeader(std::span<const std::uint8_t> head, std::uint64_t offset,
                         std::uint64_t parentEnd, std::uint64_t fileSize, BoxLevel level,
                         NestedSizeZero nestedSizeZero, BoxHeader& box);

}  // namespace tavik::media
