// The tags of one photo as a view shows them: its decoded EXIF tags, then the copies of its dates
// in its XMP packet, which photo managers read first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/photo/TimgData.h"
#include "media/tags/TagListEntry.h"
#include "platform/FileSystem.h"

namespace tavik::media {

// Reads the file as the EXIF dates are read (the container told from its first bytes) and returns
// its decoded tags in the order the directories were walked, maker-note tags where the maker note
// lies, then the date properties of its XMP packet in packet order. Numbers with a fraction use
// `decimalSeparator`. Empty when the file cannot be read, has no EXIF data, or its first directory
// holds a value that cannot be decoded. The file is only read.
std::vector<TagListEntry> ReadTagList(platform::FileSystem& fs, const std::string& path,
                                      char decimalSeparator = '.');

// The same list of a photo that `reader` has read successfully (with BuildMode List or All).
std::vector<TagListEntry> tagListOf(TimgData& reader);

}  // namespace tavik::media
