// The tags of one video as a view lists them: each of its header times in UTC, its date texts,
// makes, models and software names, then the date properties of its XMP packets.
#pragma once

#include <vector>

#include "media/tags/TagListEntry.h"
#include "media/video/QuickTimeReader.h"
#include "media/video/QuickTimeXmp.h"

namespace tavik::media {

// Header times are shown as "2017-02-22 08:20:28 UTC", or "none" for a field that holds no date.
std::vector<TagListEntry> quickTimeTagList(const QuickTimeDates& video,
                                           const std::vector<QuickTimeXmp>& xmp);

}  // namespace tavik::media
