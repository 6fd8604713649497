// The decoded EXIF tags of one photo as a plain list, for views that show a photo's details.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::media {

struct TagListEntry {
  std::uint16_t tagNumber = 0;
  std::string_view name;         // the tag's name in its table; static text
  std::string_view description;  // a readable name; static text
  std::string valueText;         // the decoded value, as the tag tables render it
  bool fromMakerNote = false;    // read from the camera maker's private directory
};

// Reads the file as the EXIF dates are read (JPEG or TIFF by its extension) and returns its
// decoded tags in the order the directories were walked, maker-note tags where the maker note
// lies. Numbers with a fraction use `decimalSeparator`. Empty when the file cannot be read, has
// no EXIF data, or its first directory holds a value that cannot be decoded. The file is only
// read.
std::vector<TagListEntry> ReadTagList(platform::FileSystem& fs, const std::string& path,
                                      char decimalSeparator = '.');

}  // namespace tavik::media
