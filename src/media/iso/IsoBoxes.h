// The boxes of the ISO base media file format, which HEIF, AVIF, CR3 and QuickTime or MP4 movies
// are all made of: a 32-bit big-endian size (1: a 64-bit size follows the type; 0: the box
// reaches to the end of its parent), a four-character type, and for type `uuid` a 16-byte
// identifier. One walker reads them for every format: only headers are read on the way, a box
// that is not needed (the media data above all) is stepped over by its size, and every header
// counts against kMaxBoxesRead, so a file costs the few boxes read, whatever its length.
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

// Walks the boxes of one file. A failure (Truncated, BadSize, TooManyBoxes, ReadFailed) is
// recorded in the file, whose first one sticks: every later call then fails at once.
class BoxWalker {
 public:
  BoxWalker(ContainerFile& file, NestedSizeZero nestedSizeZero)
      : m_file(file), m_nestedSizeZero(nestedSizeZero) {}

  ContainerFile& file() { return m_file; }

  // Reads the header of the box at `offset`, which must end by `parentEnd`, counting it against
  // kMaxBoxesRead.
  [[nodiscard]] bool header(std::uint64_t offset, std::uint64_t parentEnd, BoxLevel level,
                            BoxHeader& box);
  // Parses the header of a box inside another already read whole (`head` holds its bytes from
  // `offset`); not counted.
  [[nodiscard]] bool parse(std::span<const std::uint8_t> head, std::uint64_t offset,
                           std::uint64_t parentEnd, BoxHeader& box);

  // The boxes from `begin` to `end`, each passed in turn to `visit` until it returns false.
  // Fewer bytes than a header left at the end are no box (QuickTime ends its user-data lists
  // with a 32-bit zero). False when a header could not be read.
  template <typename Visit>
  bool forEach(std::uint64_t begin, std::uint64_t end, BoxLevel level, Visit&& visit) {
    for (std::uint64_t at = begin; at < end && end - at >= kShortBoxHeaderBytes;) {
      BoxHeader box;
      if (!header(at, end, level, box)) return false;
      if (!visit(box)) break;
      at = box.end();
    }
    return !m_file.failed();
  }

  // The first box from `begin` to `end` that `wanted` accepts; nullopt in `found` when none
  // does. False when a header could not be read.
  template <typename Wanted>
  bool find(std::uint64_t begin, std::uint64_t end, BoxLevel level, Wanted wanted,
            std::optional<BoxHeader>& found) {
    found.reset();
    return forEach(begin, end, level, [&](const BoxHeader& box) {
      if (wanted(box)) found = box;
      return !found;
    });
  }

 private:
  ContainerFile& m_file;
  NestedSizeZero m_nestedSizeZero;
};

}  // namespace tavik::media
