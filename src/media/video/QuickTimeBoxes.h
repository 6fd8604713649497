// The box structure of QuickTime and ISO base media files (MP4, MOV, 3GP, M4V), walked through
// reads of box headers only: a box that is not needed (the media data above all) is stepped
// over by its size, so a file costs the bytes of the few boxes read, whatever its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::media {

// The most box headers one file may make the walk read; real movies need a few hundred.
inline constexpr std::uint64_t kMaxQuickTimeBoxes = 10'000;

// A four-character box type as its big-endian number.
constexpr std::uint32_t boxType(const char (&name)[5]) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(name[i]);
  return value;
}

struct QuickTimeBox {
  std::uint32_t type = 0;
  std::uint64_t offset = 0;      // file offset of the size field
  std::uint64_t headerSize = 8;  // 8, or 16 with a 64-bit size
  std::uint64_t size = 0;        // the whole box, header included

  std::uint64_t payload() const { return offset + headerSize; }
  std::uint64_t payloadSize() const { return size - headerSize; }
  // Never overflows: the walk only yields boxes that lie inside their container.
  std::uint64_t end() const { return offset + size; }
};

// Whether the box at an offset lies at the top of the file, where a size of 0 means "to the
// end of the file".
enum class QuickTimeBoxLevel { TopLevel, Nested };

enum class QuickTimeBoxFault {
  None,
  ReadFailed,    // the file could not be read, or ended early
  BadSize,       // a size below its header, 0 inside another box, or past its container
  TooManyBoxes,  // more than kMaxQuickTimeBoxes headers
};

// The first fault is kept; once set, every further call fails at once.
class QuickTimeBoxWalker {
 public:
  QuickTimeBoxWalker(platform::InputFile& file, std::uint64_t fileSize);

  QuickTimeBoxFault fault() const { return m_fault; }

  // The box whose header starts at `offset` and which must end by `end`; nullopt with the fault
  // set otherwise.
  std::optional<QuickTimeBox> box(std::uint64_t offset, std::uint64_t end, QuickTimeBoxLevel level);

  // The boxes from `begin` to `end`, each in turn passed to `visit` until it returns false or
  // a fault is set. Fewer bytes than a header left at the end are ignored (QuickTime ends
  // user-data lists with a 32-bit zero).
  template <typename Visit>
  void forEachBox(std::uint64_t begin, std::uint64_t end, Visit&& visit) {
    std::uint64_t at = begin;
    while (at <= end && end - at >= kHeaderSize) {
      const std::optional<QuickTimeBox> child = box(at, end, QuickTimeBoxLevel::Nested);
      if (!child || !visit(*child)) return;
      at = child->end();
    }
  }

  // Exactly `count` bytes from `offset` into `bytes`; false with the fault set when the file
  // does not give them all.
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes);

  static constexpr std::uint64_t kHeaderSize = 8;

 private:
  bool fail(QuickTimeBoxFault fault);

  platform::InputFile& m_file;
  std::uint64_t m_fileSize;
  std::uint64_t m_boxesRead = 0;
  QuickTimeBoxFault m_fault = QuickTimeBoxFault::None;
};

// The box that starts a buffer holding a file's first bytes, when it can be the first box of a
// movie file of `fileSize` bytes: a header whose size fits the file (0 for the whole file, 1 with
// a 64-bit size). Nullopt when the bytes cannot be a box header.
std::optional<QuickTimeBox> firstQuickTimeBox(std::span<const std::uint8_t> head,
                                              std::uint64_t fileSize);

}  // namespace tavik::media
