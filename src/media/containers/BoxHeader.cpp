/*
 * Decodes one ISO box header from its leading bytes, checking the room left in the parent before
 * each field is trusted, and sorts what goes wrong into Truncated or BadSize.
 */
#include "media/containers/BoxHeader.h"

#include <algorithm>

#include "bytes/ByteReader.h"
#include "media/containers/FourCc.h"

namespace tavik::media {
namespace {

constexpr std::uint64_t kLargeSizeBytes = 8;
constexpr std::uint64_t kUuidBytes = 16;
constexpr std::uint32_t kSizeIsLarge = 1;
constexpr std::uint32_t kSizeToParentEnd = 0;

// A box or header that reaches past its parent: past the end of the file when the parent reaches
// that far, else a size that cannot be right.
BoxFault overrun(std::uint64_t parentEnd, std::uint64_t fileSize) {
  // With parentEnd 1000 and fileSize 1000 an overrun is Truncated; with parentEnd 600 and the same
  // file it is BadSize.
  return parentEnd >= fileSize ? BoxFault::Truncated : BoxFault::BadSize;
}

}  // namespace

BoxFault decodeBoxHeader(std::span<const std::uint8_t> head, std::uint64_t offset,
                         std::uint64_t parentEnd, std::uint64_t fileSize, BoxLevel level,
                         NestedSizeZero nestedSizeZero, BoxHeader& box) {
  // Requires offset to be at most parentEnd, else this subtraction wraps.
  const std::uint64_t room = parentEnd - offset;
  bytes::ByteReader r(head);
  box = BoxHeader{};
  box.offset = offset;
  box.headerSize = kShortBoxHeaderBytes;
  if (room < box.headerSize) return overrun(parentEnd, fileSize);
  const std::uint32_t size = r.u32(0);
  box.type = r.u32(4);
  if (size == kSizeIsLarge) {
    // A 64-bit size makes the header 16 bytes; a uuid box adds 16 more, which reaches
    // kMaxBoxHeaderBytes.
    box.headerSize += kLargeSizeBytes;
    if (room < box.headerSize) return overrun(parentEnd, fileSize);
    box.size = r.u64(kShortBoxHeaderBytes);
  } else if (size == kSizeToParentEnd) {
    if (level == BoxLevel::Nested && nestedSizeZero == NestedSizeZero::Refused) {
      return BoxFault::BadSize;
    }
    // At offset 100 in a parent that ends at 1000, the box takes 900 bytes.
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
  // Catches a head shorter than the fields read, even when the room allowed them.
  if (r.failed()) return BoxFault::Truncated;
  if (box.size < box.headerSize) return BoxFault::BadSize;
  if (box.size > room) return overrun(parentEnd, fileSize);
  return BoxFault::None;
}

}  // namespace tavik::media
