// Directory dates from the newest or oldest file of each directory of a tree.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

// Which file of a directory gives the directory its date.
enum class DirDateFrom { NewestFile, OldestFile };

struct DirDatesResult {
  DateTimeValue date = 0;  // the date the directory took, 0 for none
  RunCounters counters;    // a copy of the run's counters
};

// Gives `directory` and every directory below it the source date of its newest or oldest file,
// as `from` says, subdirectories first; with OptLatestSubdir their results count as candidates too,
// with OptMainTime2 a directory without a date takes `mainDate`. Files are read, never written.
// With the file-name source a file's date is the date in its name (midnight of its day for a
// name without a time); a file whose name has no date is no candidate and counts as NoSource.
DirDatesResult SetDirDatesFromFiles(Engine& engine, const std::string& directory, DirDateFrom from,
                                    DateTimeValue mainDate);

}  // namespace tavik::engine
