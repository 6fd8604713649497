// Directory dates from the newest or oldest file of each directory of a tree.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

struct DirDatesResult {
  DateTimeValue result = 0;  // the date the directory took, 0 for none
  RunCounters counters;      // a copy of the run's counters
};

// Gives `directory` and every directory below it the source date of its newest (or oldest)
// file, subdirectories first; with OptLatestSubdir their results count as candidates too, with
// OptMainTime2 a directory without a date takes `mainDate`. Files are read, never written.
DirDatesResult SetDirDatesFromFiles(Engine& engine, const std::string& directory, bool newest,
                                    DateTimeValue mainDate, bool topLevel);

}  // namespace tavik::engine
