// One tag of a file as a view lists it: a photo's decoded EXIF tag or XMP date property, or one of
// the dates and names a video keeps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik::media {

// Where a listed tag was read.
enum class TagOrigin : std::uint8_t {
  Directory,  // an EXIF directory
  MakerNote,  // the camera maker's private directory
  Xmp,        // the XMP packet
  Movie,      // a video's boxes: a header time, a date text or a name
};

struct TagListEntry {
  std::optional<std::uint16_t> tagNumber;  // none for an XMP property and a video's value
  std::string name;              // the tag's name in its table; the XMP property's, with its prefix
  std::string_view description;  // a readable name, static text; empty for an XMP property
  std::string valueText;  // the decoded value, as the tag tables render it; the XMP or video text
  int byteCount = 0;      // of the raw value; 0 for an XMP property
  TagOrigin origin = TagOrigin::Directory;
};

}  // namespace tavik::media
