// The three dates of a video (MP4, MOV, 3GP and the like) for the media front (MediaDates.h):
// - DateTime: the movie's modification time;
// - Digitized: the movie's creation time;
// - Original ("date taken"): Apple's capture-date key when the file has it, else the movie's
//   creation time.
// Writing a creation date sets every creation time the file keeps (header times, Apple's key,
// creation day texts, and the XMP copies of the date taken and the date digitised), writing
// DateTime every modification time (header times, the XMP copies of DateTime), all in place,
// each in its own form. The date taken and the date digitised are the same fields: when both are
// targets, the date taken is written.
#pragma once

#include <string>

#include "media/FileDates.h"
#include "media/MediaResult.h"
#include "media/video/QuickTimeReader.h"
#include "platform/FileSystem.h"

namespace tavik::media {

// The dates of a video read whole (status Ok); none present otherwise.
StoredDates movieDates(const QuickTimeDates& video);

// Why a video's boxes gave no dates: ReadFailed is `failure`, the file system's.
MediaResult movieReadProblem(const QuickTimeDates& video, const platform::FsFailure& failure);

// The first date `needs` asks for that the video does not hold (NoVideoDate).
MediaResult movieNeedsMet(const StoredDates& dates, const DateNeeds& needs);

// Writes `targets` into the video `video` was read from, which is `file` at `path`. Nothing is
// written (VideoCannotHold) when a target is no date or one of its fields cannot hold it.
MediaResult writeMovieDates(platform::FileSystem& fs, const std::string& path,
                            platform::InputFile& file, const QuickTimeDates& video,
                            const DateTargets& targets, WriteOutcome& outcome);

}  // namespace tavik::media
