// Setting dates for many items: a list of files, or a whole tree depth first or breadth first.
// Each item receives the running base date (which grows by the increase from item to item) or,
// with OptOriginalTime, its own source date grown by the increase. With the file-name source
// each item takes the date in its name grown by the increase (only its calendar date when the
// name has no time); an item whose name has no date keeps its dates and counts as NoSource.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace tavik::engine {

// One item. `base` is the running date the caller owns for the whole run. Counts go into the
// run's counters; a failure met both while reading and writing the item counts once.
void SetItemDates(Engine& engine, const std::string& path, const IncreaseAmounts& amounts,
                  DateTimeValue& base, bool isDir);

// Every entry is taken as a file, in list order. Returns a copy of the run's counters.
RunCounters SetDatesForFiles(Engine& engine, const std::vector<std::string>& files,
                             const IncreaseAmounts& amounts, DateTimeValue& base);

// Depth first: a directory before its contents, then its sorted subdirectories and files (files
// first with OptFilesFirst). The command calls it with `topLevel` true.
RunCounters SetDatesDepthFirst(Engine& engine, const std::string& directory,
                               const IncreaseAmounts& amounts, DateTimeValue& base, bool topLevel);

// Breadth first, through a queue of pending paths.
RunCounters SetDatesBreadthFirst(Engine& engine, const std::string& directory,
                                 const IncreaseAmounts& amounts, DateTimeValue& base);

}  // namespace tavik::engine
