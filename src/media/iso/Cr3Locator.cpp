// The TIFF structures of Canon's CR3 raw files: in `moov`, a `uuid` box with Canon's identifier
// holds `CMT1` to `CMT4`, each a whole TIFF structure whose offsets count from its own header.
#include <algorithm>
#include <array>
#include <optional>

#include "media/containers/ContainerLocators.h"
#include "media/iso/IsoBoxes.h"

namespace tavik::media {
namespace {

// 85c0b687-820f-11e0-8111-f4ce462b6a48
constexpr std::array<std::uint8_t, 16> kCanonMetadataUuid = {
    0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0, 0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};

struct CmtBox {
  std::uint32_t type;
  ExifPiece piece;
};

constexpr std::array kCmtBoxes = {
    CmtBox{fourCc("CMT1"), ExifPiece::Cr3Ifd0},
    CmtBox{fourCc("CMT2"), ExifPiece::Cr3ExifIfd},
    CmtBox{fourCc("CMT3"), ExifPiece::Cr3MakerNote},
    CmtBox{fourCc("CMT4"), ExifPiece::Cr3Gps},
};

}  // namespace

ExifLocation locateInCr3(ContainerFile& file) {
  constexpr ContainerKind kind = ContainerKind::Cr3;
  BoxWalker boxes(file, NestedSizeZero::ReachesParentEnd);
  std::optional<BoxHeader> moov;
  std::optional<BoxHeader> canon;
  const auto isMovie = [](const BoxHeader& b) { return b.type == fourCc("moov"); };
  if (!boxes.find(0, file.size(), BoxLevel::Top, isMovie, moov)) return file.failure(kind);
  if (!moov) return locationWith(kind, LocateStatus::NoExif);
  const auto isCanon = [](const BoxHeader& b) {
    return b.type == fourCc("uuid") && b.uuid == kCanonMetadataUuid;
  };
  if (!boxes.find(moov->payload(), moov->end(), BoxLevel::Nested, isCanon, canon)) {
    return file.failure(kind);
  }
  if (!canon) return locationWith(kind, LocateStatus::NoExif);

  ExifLocation location = locationWith(kind, LocateStatus::Found);
  const bool walked =
      boxes.forEach(canon->payload(), canon->end(), BoxLevel::Nested, [&](const BoxHeader& box) {
        const auto* cmt = std::ranges::find(kCmtBoxes, box.type, &CmtBox::type);
        if (cmt == kCmtBoxes.end()) return true;
        TiffBlock block;
        if (!locateTiffBlock(file, box.payload(), box.end(), block)) return false;
        block.piece = cmt->piece;
        location.blocks.push_back(block);
        return true;
      });
  if (!walked) return file.failure(kind);
  if (location.blocks.empty()) location.status = LocateStatus::NoExif;
  return location;
}

}  // namespace tavik::media
