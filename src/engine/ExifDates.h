// The EXIF side of reading and writing one file's dates: a photo's EXIF tags, or the dates a
// video keeps in their stead (VideoDates.h), told apart by the file's content.
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ItemDates.h"

namespace tavik::media {
class TimgData;
}  // namespace tavik::media

namespace tavik::engine {

// Fills the needed EXIF entries of `dates` (those whose source or target flag is set). False
// when the file has no readable EXIF section or a needed tag is missing or no valid date; `why`
// (when given) then says which. With `keep`, a photo's metadata as read is kept there for a
// write of the same item.
bool ReadExifDates(Engine& engine, const std::string& path, ItemDates& dates,
                   std::shared_ptr<media::TimgData>* keep = nullptr, std::string* why = nullptr);

enum class ExifWrite {
  InPlace,   // the date texts were written where they lie (or nothing was written)
  Replaced,  // the file was written anew (a compressed PNG text chunk): it has new times
  Failed,    // counted and logged
};

// Merges the EXIF targets of `newDates` into `current` and writes them into the file, starting
// from `known` (the metadata ReadExifDates kept for this item) when given, so the file is not
// read again. The target tags the file has are written also when it lacks others: such a file
// is counted once in `counters` as MissingTargetTags, with a log line for each tag it lacks.
// Failures are counted as ExifWriteErrors and logged with their reason; what a file written
// anew could not keep is logged.
ExifWrite WriteExifDates(Engine& engine, const std::string& path, ItemDates& current,
                         const ItemDates& newDates, RunCounters& counters,
                         media::TimgData* known = nullptr);

// Says in the log what a file written anew could not keep of the former one.
void LogWrittenAnew(Engine& engine, const std::string& path,
                    const platform::FileSystem::ReplaceReport& report);

}  // namespace tavik::engine
