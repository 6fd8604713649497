// The one walker of the ISO base media boxes (BoxHeader.h) that HEIF, AVIF, CR3 and QuickTime or
// MP4 movies are all made of: only headers are read on the way, a box that is not needed (the
// media data above all) is stepped over by its size, and every header counts against
// kMaxBoxesRead, so a file costs the few boxes read, whatever its length.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "media/containers/BoxHeader.h"
#include "media/containers/ContainerFile.h"

namespace tavik::media {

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
