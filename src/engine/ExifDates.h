// The EXIF side of reading and writing one file's dates: a photo's EXIF tags, or the dates a
// video keeps in their stead (VideoDates.h), told apart by the file's content.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/ItemDates.h"

namespace tavik::engine {

// Fills the needed EXIF entries of `dates` (those whose source or target flag is set). False
// when the file has no readable EXIF section or a needed tag is missing or no valid date.
bool ReadExifDates(Engine& engine, const std::string& path, ItemDates& dates);

// Merges the EXIF targets of `newDates` into `current` and writes them into the file in place.
// Failures are counted in `counters` as ExifWriteErrors and logged.
void WriteExifDates(Engine& engine, const std::string& path, ItemDates& current,
                    const ItemDates& newDates, RunCounters& counters);

}  // namespace tavik::engine
