// The tags of one photo as a view shows them: its decoded EXIF tags, then the copies of its dates
// in its XMP packet, which photo managers read first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::media {

// Where a listed tag was read.
enum class TagOrigin : std::uint8_t {
  Directory,  // an EXIF directory
  MakerNote,  // the camera maker's private directory
  Xmp,        // the XMP packet
};

struct TagListEntry {
  std::optional<std::uint16_t> tagNumber;  // none for an XMP property
  std::string name;              // the tag's name in its table; the XMP property's, with its prefix
  std::string_view description;  // a readable name, static text; empty for an XMP property
  std::string valueText;         // the decoded value, as the tag tables render it; the XMP text
  int byteCount = 0;             // of the raw value; 0 for an XMP property
  TagOrigin origin = TagOrigin::Directory;
};

// Reads the file as the EXIF dates are read (the container told from its first bytes) and returns
// its decoded tags in the order the directories were walked, maker-note tags where the maker note
// lies, then the date properties of its XMP packet in packet order. Numbers with a fraction use
// `decimalSeparator`. Empty when the file cannot be read, has no EXIF data, or its first directory
// holds a value that cannot be decoded. The file is only read.
std::vector<TagListEntry> ReadTagList(platform::FileSystem& fs, const std::string& path,
                                      char decimalSeparator = '.');

}  // namespace tavik::media
