#include "media/iso/IsoBoxes.h"

#include <algorithm>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"

namespace tavik::media {
namespace {

constexpr std::uint64_t kLargeSizeBytes = 8;
constexpr std::uint64_t kUuidBytes = 16;
constexpr std::uint32_t kSizeIsLarge = 1;
constexpr std::uint32_t kSizeToParentEnd = 0;

// A box or header that reaches past its parent: past the end of the file when the parent reaches
// that far, else a size that cannot be right.
BoxFault overrun(std::uint64_t parentEnd, std::uint64_t fileSize) {
  return parentEnd >= fileSize ? BoxFault::Truncated : BoxFault::BadSize;
}

LocateStatus statusOf(BoxFault fault) {
  return fault == BoxFault::Truncated ? LocateStatus::Truncated : LocateStatus::BadSize;
}

}  // namespace

BoxFault decodeBoxHeader(std::span<const std::uint8_t> head, std::uint64_t offset,
                         std::uint64_t parentEnd, std::uint64_t fileSize, BoxLevel level,
                         NestedSizeZero nestedSizeZero, BoxHeader& box) {
  const std::uint64_t room = parentEnd - offset;
  bytes::ByteReader r(head);
  box = BoxHeader{};
  box.offset = offset;
  box.headerSize = kShortBoxHeaderBytes;
  if (room < box.headerSize) return overrun(parentEnd, fileSize);
  const std::uint32_t size = r.u32(0);
  box.type = r.u32(4);
  if (size == kSizeIsLarge) {
    box.headerSize += kLargeSizeBytes;
    if (room < box.headerSize) return overrun(parentEnd, fileSize);
    box.size = r.u64(kShortBoxHeaderBytes);
  } else if (size == kSizeToParentEnd) {
    if (level == BoxLevel::Nested && nestedSizeZero == NestedSizeZero::Refused) {
      return BoxFault::BadSize;
    }
    box.size = room;
  } else {
    box.size = size;
  }
  if (box.type == fourCc("uuid")) {
    const std::uint64_t idAt = box.headerSize;
    box.headerSize += kUuidBytes;
    if (room < box.headerSize) return overrun(parentEnd, fileSize);
    const auto id = r.bytes(idAt, kUuidBytes);
    std::ranges::copy(id, box.uuid.begin());
  }
  if (r.failed()) return BoxFault::Truncated;
  if (box.size < box.headerSize) return BoxFault::BadSize;
  if (box.size > room) return overrun(parentEnd, fileSize);
  return BoxFault::None;
}

bool BoxWalker::parse(std::span<const std::uint8_t> head, std::uint64_t offset,
                      std::uint64_t parentEnd, BoxHeader& box) {
  const BoxFault fault = decodeBoxHeader(head, offset, parentEnd, m_file.size(), BoxLevel::Nested,
                                         m_nestedSizeZero, box);
  return fault == BoxFault::None || m_file.fail(statusOf(fault), offset);
}

bool BoxWalker::header(std::uint64_t offset, std::uint64_t parentEnd, BoxLevel level,
                       BoxHeader& box) {
  if (!m_file.countHeader(offset, kMaxBoxesRead)) return false;
  std::vector<std::uint8_t> head;
  const std::uint64_t count = std::min(kMaxBoxHeaderBytes, parentEnd - offset);
  if (!m_file.read(offset, count, head)) return false;
  const BoxFault fault =
      decodeBoxHeader(head, offset, parentEnd, m_file.size(), level, m_nestedSizeZero, box);
  return fault == BoxFault::None || m_file.fail(statusOf(fault), offset);
}

}  // namespace tavik::media
