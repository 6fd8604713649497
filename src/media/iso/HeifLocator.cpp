// The EXIF item of HEIC, HEIF and AVIF files: `meta` names it in `iinf` and places it with
// `iloc`; its bytes may lie anywhere, also behind `mdat` at the end of the file. The XMP item is
// named and placed the same way.
#include <optional>
#include <span>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"
#include "media/containers/ContainerLocators.h"
#include "media/iso/HeifItems.h"

namespace tavik::media {
namespace {

// The big-endian offset of the TIFF header that begins the EXIF item.
constexpr std::uint64_t kTiffOffsetField = 4;

struct MetaChildren {
  std::optional<BoxHeader> iinf, iloc, idat;
};

// The first `iinf`, `iloc` and `idat` among the children of `meta`, from their headers alone.
bool findMetaChildren(BoxWalker& boxes, const BoxHeader& meta, MetaChildren& children) {
  if (meta.payloadSize() < kFullBoxFields) {
    return boxes.file().fail(LocateStatus::BadSize, meta.offset);
  }
  return boxes.forEach(meta.payload() + kFullBoxFields, meta.end(), BoxLevel::Nested,
                       [&](const BoxHeader& box) {
                         if (box.type == fourCc("iinf") && !children.iinf) children.iinf = box;
                         if (box.type == fourCc("iloc") && !children.iloc) children.iloc = box;
                         if (box.type == fourCc("idat") && !children.idat) children.idat = box;
                         return true;
                       });
}

bool readWholeBox(ContainerFile& file, const BoxHeader& box, std::vector<std::uint8_t>& bytes) {
  if (box.size > kMaxItemBoxBytes) return file.fail(LocateStatus::TooLarge, box.offset);
  return file.read(box.offset, box.size, bytes);
}

struct FileRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The item's bytes as one range of the file: its single extent, or its extents joined when each
// begins where the one before ends.
bool itemRange(ContainerFile& file, const ItemLocation& item, const MetaChildren& meta,
               std::uint64_t ilocOffset, FileRange& range, std::vector<LocateNote>& notes) {
  if (item.dataReferenceIndex != 0) return file.fail(LocateStatus::Unsupported, ilocOffset);
  FileRange region{0, file.size()};
  if (item.construction == ItemConstruction::ItemData) {
    if (!meta.idat) return file.fail(LocateStatus::MissingItemData, ilocOffset);
    region = {meta.idat->payload(), meta.idat->payloadSize()};
  } else if (item.construction != ItemConstruction::FileOffset) {
    return file.fail(LocateStatus::Unsupported, ilocOffset);
  }
  if (item.extents.empty()) return file.fail(LocateStatus::MissingItemData, ilocOffset);

  for (std::size_t i = 0; i < item.extents.size(); ++i) {
    const ItemExtent& extent = item.extents[i];
    if (extent.offset > region.length) {
      return file.fail(LocateStatus::ExtentOutsideFile, ilocOffset);
    }
    const std::uint64_t length = extent.length == 0 ? region.length - extent.offset : extent.length;
    if (!bytes::fits(region.length, extent.offset, length)) {
      return file.fail(LocateStatus::ExtentOutsideFile, ilocOffset);
    }
    const std::uint64_t start = region.offset + extent.offset;
    if (i == 0) {
      range = {start, length};
    } else if (start == range.offset + range.length) {
      range.length += length;
    } else {
      return file.fail(LocateStatus::SplitExif, ilocOffset);
    }
  }
  if (item.extents.size() > 1) notes.push_back(LocateNote::ContiguousExtentsJoined);
  return true;
}

// The TIFF structure inside the item's bytes, behind the offset they begin with.
bool itemBlock(ContainerFile& file, const FileRange& item, TiffBlock& block) {
  std::vector<std::uint8_t> field;
  if (item.length < kTiffOffsetField) return file.fail(LocateStatus::BadExifOffset, item.offset);
  if (!file.read(item.offset, kTiffOffsetField, field)) return false;
  const std::uint64_t tiffOffset = bytes::ByteReader(field).u32(0);
  if (tiffOffset > item.length - kTiffOffsetField) {
    return file.fail(LocateStatus::BadExifOffset, item.offset);
  }
  const std::uint64_t start = item.offset + kTiffOffsetField + tiffOffset;
  return locateTiffBlock(file, start, item.offset + item.length, block);
}

// The XMP item as one range of the file; nullopt when `iloc` places it nowhere or not in one
// range. A fault found here is recorded in `file` too, but comes after the EXIF data was found,
// which the caller returns as it is.
std::optional<XmpRange> xmpItemRange(BoxWalker& boxes, std::span<const std::uint8_t> iloc,
                                     const MetaChildren& meta, std::uint32_t itemId) {
  ContainerFile& file = boxes.file();
  std::optional<ItemLocation> item;
  FileRange range;
  std::vector<LocateNote> notes;  // the notes tell about the EXIF item only
  if (!findItemLocation(boxes, iloc, meta.iloc->offset, itemId, item) || !item ||
      !itemRange(file, *item, meta, meta.iloc->offset, range, notes) || range.length == 0) {
    return std::nullopt;
  }
  return XmpRange{range.offset, range.length, std::nullopt};
}

}  // namespace

ExifLocation locateInHeif(ContainerFile& file, ContainerKind kind) {
  BoxWalker boxes(file, NestedSizeZero::ReachesParentEnd);
  std::optional<BoxHeader> meta;
  const auto isMeta = [](const BoxHeader& b) { return b.type == fourCc("meta"); };
  if (!boxes.find(0, file.size(), BoxLevel::Top, isMeta, meta)) return file.failure(kind);
  if (!meta) return locationWith(kind, LocateStatus::NoExif);

  MetaChildren children;
  if (!findMetaChildren(boxes, *meta, children)) return file.failure(kind);
  if (!children.iinf) return locationWith(kind, LocateStatus::NoExif);
  std::vector<std::uint8_t> bytes;
  MetaItems items;
  if (!readWholeBox(file, *children.iinf, bytes) ||
      !findMetaItems(boxes, bytes, children.iinf->offset, items)) {
    return file.failure(kind);
  }
  if (items.exif.empty()) return locationWith(kind, LocateStatus::NoExif);
  if (!children.iloc) return file.failure(kind, LocateStatus::MissingItemData, meta->offset);

  ExifLocation location = locationWith(kind, LocateStatus::Found);
  if (items.exif.size() > 1) location.notes.push_back(LocateNote::FirstOfSeveralExifItems);
  std::optional<ItemLocation> item;
  if (!readWholeBox(file, *children.iloc, bytes) ||
      !findItemLocation(boxes, bytes, children.iloc->offset, items.exif.front(), item)) {
    return file.failure(kind);
  }
  if (!item) return file.failure(kind, LocateStatus::MissingItemData, children.iloc->offset);
  FileRange range;
  TiffBlock block;
  if (!itemRange(file, *item, children, children.iloc->offset, range, location.notes) ||
      !itemBlock(file, range, block)) {
    return file.failure(kind);
  }
  block.piece = ExifPiece::HeifExifItem;
  block.itemId = item->itemId;
  location.blocks.push_back(block);
  if (items.xmp) location.xmp = xmpItemRange(boxes, bytes, children, *items.xmp);
  return location;
}

}  // namespace tavik::media
