// The three EXIF date kinds of a video (MP4, MOV, 3GP and the like, known by their content) as the
// engine compares and changes them:
// - exifdt (DateTime): the movie's modification time;
// - exifdtd (DateTimeDigitized): the movie's creation time;
// - exifdto (DateTimeOriginal, "date taken"): Apple's capture-date key when the file has it,
//   else the movie's creation time.
// Header times are UTC by the format's definition; they are shown and compared in local time
// through the options' conversion, like file times. With OptVideoLocalTime they hold the local
// wall clock instead, as some cameras write them; Apple's capture-date key, which names its
// offset, keeps its instant. A new date goes into every copy the file
// keeps (media/video/MovieDates.h), a text without a zone showing it on the local clock; a shift
// moves each copy (CopyShift.h).
#pragma once

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"
#include "engine/ItemDates.h"
#include "media/FileDates.h"

namespace tavik::engine {

// The local date-time of one of the video's dates as read; 0 when it holds none.
DateTimeValue VideoLocalDate(const OptionSet& options, const media::StoredDate& date);

// What every copy of one of the video's dates takes when it goes from `before` to `after` (local
// date-times) by `change`.
media::DateTarget VideoTarget(const OptionSet& options, DateChange change, DateTimeValue before,
                              DateTimeValue after);

// Both creation kinds are the same times of the file, which follow the date taken when both are
// targets: the date digitised in `current` then ends as the file will read, moved as far as the
// date taken by a shift, else the date taken's value. `before` holds the dates as read.
void FollowDateTaken(const Engine& engine, const ItemDates& before, ItemDates& current);

}  // namespace tavik::engine
