// The three dates of a photo, read and written through TimgData and TImageInfo for the media front
// (MediaDates.h): each date tag with the fraction of its SubSecTime tag and the offset of its
// OffsetTime tag; a write patches the tags, their fractions and their XMP copies where they lie,
// or, for a JPEG file that lacks target tags and may take them, adds them and writes it anew.
#pragma once

#include <string>

#include "media/FileDates.h"
#include "media/MediaResult.h"
#include "media/photo/TimgData.h"

namespace tavik::media {

// What a read of a photo gave: the directory object of its EXIF data, or, without one, why not.
struct PhotoRead {
  TImageInfo* exif = nullptr;
  MediaResult failure;
};

// What `reader` gave in a read that returned `found`.
PhotoRead photoRead(const TimgData& reader, bool found);

// The dates of the EXIF data read; none present without any.
StoredDates photoDates(const PhotoRead& read);

// Whether the photo `reader` read gives the dates `needs` asks for: the read's failure without
// EXIF data (a JPEG file that takes its missing targets needs none, unless a date is a source);
// else the first needed tag that is missing or holds no valid date, where a JPEG file that takes
// its missing targets lacks no target.
MediaResult photoNeedsMet(const TimgData& reader, const PhotoRead& read, const StoredDates& dates,
                          const DateNeeds& needs);

// Writes `targets` into the photo `reader` read from `path` (see DateTargets). A target tag the
// file lacks is left out, in `outcome.missing`, unless the file may take it; the others are
// still written, as they are when a target fails (NoValidDate, CannotShow: the result then names
// the last such tag). The save's failure comes first; without EXIF data that the targets can go
// into, the read's failure.
MediaResult writePhotoDates(TimgData& reader, const PhotoRead& read, const std::string& path,
                            const DateTargets& targets, WriteOutcome& outcome);

}  // namespace tavik::media
