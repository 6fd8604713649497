// The three EXIF date kinds of a video (MP4, MOV, 3GP and the like, known by their content):
// - exifdt (DateTime): the movie's modification time;
// - exifdtd (DateTimeDigitized): the movie's creation time;
// - exifdto (DateTimeOriginal, "date taken"): Apple's capture-date key when the file has it,
//   else the movie's creation time.
// Header times are UTC by the format's definition; they are shown and compared in local time
// through the options' conversion, like file times. Writing a creation kind sets every creation
// time the file keeps (header times, Apple's key, creation day texts, and the XMP copies of the
// date taken and the date digitised), writing exifdt every modification time (header times, the
// XMP copies of DateTime), all in place, each in its own form (see CopyShift.h for a shift).
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/ItemDates.h"

namespace tavik::engine {

// Whether the file's first bytes begin a movie file.
bool IsVideoFile(platform::FileSystem& fs, const std::string& path);

// Fills the needed EXIF kinds of `dates` from the video. False when the file's boxes cannot be
// read or a needed date is missing.
bool ReadVideoDates(Engine& engine, const std::string& path, ItemDates& dates);

// Merges the EXIF targets of `newDates` into `current` and writes them into the video in place.
// When both creation kinds are targets the file's creation times follow exifdto, and exifdtd
// ends as they then read. Failures are counted in `counters` as ExifWriteErrors and logged; a
// date text the file's form cannot hold is left as it is and logged.
void WriteVideoDates(Engine& engine, const std::string& path, ItemDates& current,
                     const ItemDates& newDates, RunCounters& counters);

}  // namespace tavik::engine
