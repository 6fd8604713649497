#include "media/iso/IsoBoxes.h"

#include <algorithm>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"

namespace tavik::media {
namespace {

constexpr std::uint64_t kShortHeader = 8;
constexpr std::uint64_t kLargeSizeBytes = 8;
constexpr std::uint64_t kUuidBytes = 16;
constexpr std::uint32_t kSizeIsLarge = 1;
constexpr std::uint32_t kSizeToParentEnd = 0;

// A box or header that reaches past its parent: past the end of the file when the parent reaches
// that far, else a size that cannot be right.
bool overrun(ContainerFile& file, std::uint64_t offset, std::uint64_t parentEnd) {
  return file.fail(parentEnd >= file.size() ? LocateStatus::Truncated : LocateStatus::BadSize,
                   offset);
}

}  // namespace

bool parseBoxHeader(ContainerFile& file, std::span<const std::uint8_t> head, std::uint64_t offset,
                    std::uint64_t parentEnd, BoxHeader& box) {
  const std::uint64_t room = parentEnd - offset;
  bytes::ByteReader r(head);
  box = BoxHeader{};
  box.offset = offset;
  box.headerSize = kShortHeader;
  if (room < box.headerSize) return overrun(file, offset, parentEnd);
  const std::uint32_t size = r.u32(0);
  box.type = r.u32(4);
  if (size == kSizeIsLarge) {
    box.headerSize += kLargeSizeBytes;
    if (room < box.headerSize) return overrun(file, offset, parentEnd);
    box.size = r.u64(kShortHeader);
  } else if (size == kSizeToParentEnd) {
    box.size = room;
  } else {
    box.size = size;
  }
  if (box.type == fourCc("uuid")) {
    const std::uint64_t idAt = box.headerSize;
    box.headerSize += kUuidBytes;
    if (room < box.headerSize) return overrun(file, offset, parentEnd);
    const auto id = r.bytes(idAt, kUuidBytes);
    std::ranges::copy(id, box.uuid.begin());
  }
  if (r.failed()) return file.fail(LocateStatus::Truncated, offset);
  if (box.size < box.headerSize) return file.fail(LocateStatus::BadSize, offset);
  if (box.size > room) return overrun(file, offset, parentEnd);
  return true;
}

bool readBoxHeader(ContainerFile& file, std::uint64_t offset, std::uint64_t parentEnd,
                   BoxHeader& box) {
  if (!file.countHeader(offset, kMaxBoxesRead)) return false;
  std::vector<std::uint8_t> head;
  const std::uint64_t count = std::min(kMaxBoxHeaderBytes, parentEnd - offset);
  return file.read(offset, count, head) && parseBoxHeader(file, head, offset, parentEnd, box);
}

}  // namespace tavik::media
