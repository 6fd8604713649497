// The decoding of one directory entry and the maker-note step: where the tag tables, the value
// texts and the maker-note tables plug into the directory walk. Until then an entry is kept
// plainly: number, format, position and raw bytes, named when the walk itself knows the tag,
// with ASCII values as their text.
#include <array>
#include <string_view>
#include <utility>

#include "exif/ImageInfo.h"
#include "exif/Tags.h"

namespace tavik::exif {
namespace {

constexpr std::array<std::pair<std::uint16_t, std::string_view>, 15> kWalkedTagNames = {{
    {kTagImageWidth, "ImageWidth"},
    {kTagImageLength, "ImageLength"},
    {kTagMake, "Make"},
    {kTagModel, "Model"},
    {kTagDateTime, "DateTime"},
    {kTagSubIfds, "SubIFDs"},
    {kTagExifOffset, "ExifOffset"},
    {kTagGpsInfo, "GPSInfo"},
    {kTagExifVersion, "ExifVersion"},
    {kTagDateTimeOriginal, "DateTimeOriginal"},
    {kTagDateTimeDigitized, "DateTimeDigitized"},
    {kTagMakerNote, "MakerNote"},
    {kTagExifImageWidth, "ExifImageWidth"},
    {kTagExifImageLength, "ExifImageLength"},
    {kTagInteroperabilityOffset, "InteroperabilityOffset"},
}};

std::string_view walkedTagName(std::uint16_t tag, int dirType) {
  if (dirType != kDirMain) return {};
  for (const auto& [number, name] : kWalkedTagNames) {
    if (number == tag) return name;
  }
  return {};
}

}  // namespace

TTagEntry TImageInfo::decodeEntry(const RawEntry& entry) const {
  TTagEntry decoded;
  decoded.format = entry.format;
  decoded.tagNumber = entry.tag;
  decoded.tagName = walkedTagName(entry.tag, entry.dirType);
  decoded.rawBytes.assign(entry.raw.begin(), entry.raw.end());
  decoded.byteCount = static_cast<int>(entry.raw.size());
  // Positions inside the section always fit; one outside it denotes no byte.
  decoded.valuePos = holds(entry.valuePos, 0) ? static_cast<int>(entry.valuePos) : 0;
  if (entry.format == kFormatAscii) {
    decoded.valueText = decoded.rawBytes;
    if (!decoded.valueText.empty() && decoded.valueText.back() == '\0')
      decoded.valueText.pop_back();
  }
  return decoded;
}

void TImageInfo::makerNoteStep() {}

}  // namespace tavik::exif
