// The item boxes of a HEIF `meta` box, parsed from memory: which items are EXIF data and which
// is the XMP packet (`iinf` with its `infe` entries), and where an item's bytes lie (`iloc`,
// versions 0 to 2).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/iso/IsoBoxes.h"

namespace tavik::media {

// How an item location's offsets are to be taken.
enum class ItemConstruction : std::uint8_t {
  FileOffset = 0,     // offsets into the file
  ItemData = 1,       // offsets into the payload of the `meta` box's `idat`
  ItemReference = 2,  // offsets into other items
};

struct ItemExtent {
  std::uint64_t offset = 0;  // the base offset included
  std::uint64_t length = 0;  // 0: to the end of the file or of `idat`
};

struct ItemLocation {
  std::uint32_t itemId = 0;
  ItemConstruction construction = ItemConstruction::FileOffset;
  std::uint16_t dataReferenceIndex = 0;  // 0: this file
  std::vector<ItemExtent> extents;       // at most kMaxItemExtents
};

// The items of a `meta` box that hold metadata.
struct MetaItems {
  std::vector<std::uint32_t> exif;  // the IDs of the items of type `Exif`, in `iinf` order
  // The first item of type `mime` with content type application/rdf+xml, unprotected and without
  // a content encoding: the XMP packet as it is.
  std::optional<std::uint32_t> xmp;
};

// The metadata items `iinf` lists. `box` holds the whole `iinf` box, which lies at file offset
// `boxOffset`. False, with the failure recorded in the walker's file, when the box or the fixed
// fields of one of its entries are malformed; a `mime` entry whose texts lack their terminating
// zero is only no XMP item.
bool findMetaItems(BoxWalker& boxes, std::span<const std::uint8_t> box, std::uint64_t boxOffset,
                   MetaItems& items);

// The first location `iloc` gives for `itemId`; nullopt in `location` when it gives none. `box`
// holds the whole `iloc` box, which lies at file offset `boxOffset`. False, with the failure
// recorded in the walker's file: BadSize when the box ends inside an entry, Unsupported for a
// version above 2 or field sizes other than 0, 4 and 8, SplitExif when the item has more than
// kMaxItemExtents extents.
bool findItemLocation(BoxWalker& boxes, std::span<const std::uint8_t> box, std::uint64_t boxOffset,
                      std::uint32_t itemId, std::optional<ItemLocation>& location);

}  // namespace tavik::media
