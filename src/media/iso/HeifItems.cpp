#include "media/iso/HeifItems.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"

namespace tavik::media {
namespace {

constexpr std::uint8_t kInfeFirstTypedVersion = 2;
constexpr std::uint8_t kInfeWideIdVersion = 3;
constexpr std::uint8_t kIlocMaxVersion = 2;

// A number of 0, 4 or 8 bytes, as `iloc` sizes its fields.
std::uint64_t sized(bytes::ByteReader& r, std::uint64_t& at, unsigned width) {
  const std::uint64_t value = width == 0 ? 0 : width == 4 ? r.u32(at) : r.u64(at);
  at += width;
  return value;
}

bool validFieldSize(unsigned width) { return width == 0 || width == 4 || width == 8; }

constexpr std::string_view kXmpContentType = "application/rdf+xml";

// The text from `at` up to the next zero byte in `r`, `at` then behind the zero; nullopt without
// one.
std::optional<std::string_view> zeroTerminated(const bytes::ByteReader& r, std::uint64_t& at) {
  const std::span<const std::uint8_t> rest = r.upTo(at, r.size());
  const auto zero = std::ranges::find(rest, 0);
  if (zero == rest.end()) return std::nullopt;
  const auto length = static_cast<std::size_t>(zero - rest.begin());
  at += length + 1;
  return std::string_view(reinterpret_cast<const char*>(rest.data()), length);
}

// Whether the texts behind the item type of a `mime` entry (from `at` in `e`) name an XMP packet
// stored as it is: name, content type, and the content encoding, which may be left out.
bool isXmpPacket(const bytes::ByteReader& e, std::uint64_t at) {
  const auto name = zeroTerminated(e, at);
  const auto contentType = name ? zeroTerminated(e, at) : std::nullopt;
  if (!contentType || *contentType != kXmpContentType) return false;
  if (at >= e.size()) return true;
  const auto encoding = zeroTerminated(e, at);
  return encoding && encoding->empty();
}

}  // namespace

bool findMetaItems(BoxWalker& boxes, std::span<const std::uint8_t> box, std::uint64_t boxOffset,
                   MetaItems& items) {
  ContainerFile& file = boxes.file();
  BoxHeader iinf;
  const std::uint64_t end = boxOffset + box.size();
  if (!boxes.parse(box, boxOffset, end, iinf)) return false;
  bytes::ByteReader r(box);
  const std::uint8_t version = r.u8(iinf.headerSize);
  const std::uint64_t entryCount = version == 0 ? r.u16(iinf.headerSize + kFullBoxFields)
                                                : r.u32(iinf.headerSize + kFullBoxFields);
  std::uint64_t at = iinf.headerSize + kFullBoxFields + (version == 0 ? 2 : 4);
  if (r.failed()) return file.fail(LocateStatus::BadSize, boxOffset);

  for (std::uint64_t entry = 0; entry < entryCount && at < box.size(); ++entry) {
    BoxHeader infe;
    if (!boxes.parse(r.upTo(at, kMaxBoxHeaderBytes), boxOffset + at, end, infe)) {
      return false;
    }
    if (infe.type == fourCc("infe")) {
      bytes::ByteReader e = r.sub(at + infe.headerSize, infe.payloadSize());
      const std::uint8_t infeVersion = e.u8(0);
      // Versions 0 and 1 carry no item type.
      if (infeVersion >= kInfeFirstTypedVersion) {
        std::uint64_t field = kFullBoxFields;
        const std::uint32_t id = infeVersion >= kInfeWideIdVersion ? e.u32(field) : e.u16(field);
        field += infeVersion >= kInfeWideIdVersion ? 4 : 2;
        const std::uint16_t protection = e.u16(field);
        const std::uint32_t type = e.u32(field + 2);
        if (e.failed()) return file.fail(LocateStatus::BadSize, infe.offset);
        if (type == fourCc("Exif")) items.exif.push_back(id);
        // A protected item's bytes are enciphered: no text to patch.
        if (type == fourCc("mime") && !items.xmp && protection == 0 && isXmpPacket(e, field + 6)) {
          items.xmp = id;
        }
      }
    }
    at += infe.size;
  }
  return true;
}

bool findItemLocation(BoxWalker& boxes, std::span<const std::uint8_t> box, std::uint64_t boxOffset,
                      std::uint32_t itemId, std::optional<ItemLocation>& location) {
  ContainerFile& file = boxes.file();
  location.reset();
  BoxHeader iloc;
  if (!boxes.parse(box, boxOffset, boxOffset + box.size(), iloc)) return false;
  bytes::ByteReader r(box);
  std::uint64_t at = iloc.headerSize;
  const std::uint8_t version = r.u8(at);
  if (version > kIlocMaxVersion) return file.fail(LocateStatus::Unsupported, boxOffset);
  at += kFullBoxFields;
  const std::uint8_t sizes = r.u8(at);
  const std::uint8_t moreSizes = r.u8(at + 1);
  at += 2;
  const unsigned offsetSize = sizes >> 4;
  const unsigned lengthSize = sizes & 0x0F;
  const unsigned baseOffsetSize = moreSizes >> 4;
  const unsigned indexSize = version >= 1 ? moreSizes & 0x0F : 0;
  if (!validFieldSize(offsetSize) || !validFieldSize(lengthSize) ||
      !validFieldSize(baseOffsetSize) || !validFieldSize(indexSize)) {
    return file.fail(LocateStatus::Unsupported, boxOffset);
  }
  const std::uint32_t itemCount = version < 2 ? r.u16(at) : r.u32(at);
  at += version < 2 ? 2 : 4;
  const std::uint64_t extentBytes = indexSize + offsetSize + lengthSize;

  for (std::uint32_t item = 0; item < itemCount && !r.failed(); ++item) {
    const std::uint64_t entryAt = at;
    ItemLocation entry;
    entry.itemId = version < 2 ? r.u16(at) : r.u32(at);
    at += version < 2 ? 2 : 4;
    if (version >= 1) {
      entry.construction = static_cast<ItemConstruction>(r.u16(at) & 0x0F);
      at += 2;
    }
    entry.dataReferenceIndex = r.u16(at);
    at += 2;
    const std::uint64_t base = sized(r, at, baseOffsetSize);
    const std::uint16_t extentCount = r.u16(at);
    at += 2;
    if (entry.itemId != itemId) {
      // Every extent of an entry has the same size, so other items are stepped over whole.
      at += extentCount * extentBytes;
      continue;
    }
    if (extentCount > kMaxItemExtents) {
      return file.fail(LocateStatus::SplitExif, boxOffset + entryAt);
    }
    for (std::uint16_t i = 0; i < extentCount; ++i) {
      at += indexSize;
      const std::uint64_t offset = sized(r, at, offsetSize);
      const std::uint64_t length = sized(r, at, lengthSize);
      const auto start = bytes::checkedAdd(base, offset);
      if (!start) return file.fail(LocateStatus::ExtentOutsideFile, boxOffset + entryAt);
      entry.extents.push_back({*start, length});
    }
    if (r.failed()) break;
    location = std::move(entry);
    return true;
  }
  if (r.failed() || at > box.size()) return file.fail(LocateStatus::BadSize, boxOffset);
  return true;
}

}  // namespace tavik::media
