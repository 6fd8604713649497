// Saving one date into the targets of an item: the single-item save of the main window, of the
// command line's "/sm" and of tavik-cli's set command.
#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"

namespace tavik::engine {

enum class SaveResult {
  Saved,
  WriteProtected,  // a read-only file that OptWriteProtected does not allow (or that could not
                   // be unlocked); nothing was written
  Failed,          // the write was refused or failed
};

// Writes `value` into the target kinds of one item, within the run in progress. A directory
// takes only its file-system kinds. A read-only file is unlocked first when OptWriteProtected
// allows it and locked again after the write; otherwise it is left alone. Every failure is
// counted once in the run's counters (WriteProtected, or the access error of the item).
[[nodiscard]] SaveResult SaveItemDate(Engine& engine, const std::string& path, ItemKind item,
                                      DateTimeValue value);

// SaveItemDate as a run of its own: the run state is reset and, with OptUndo, an undo entry
// opened first.
[[nodiscard]] SaveResult SaveSingleItem(Engine& engine, const std::string& path, ItemKind item,
                                        DateTimeValue value);

// SaveItemDate for each path, as one run with one undo entry, until the user cancels. A path
// is a directory when the file system says so. Returns a copy of the run's counters.
RunCounters SaveEachItem(Engine& engine, const std::vector<std::string>& paths,
                         DateTimeValue value);

}  // namespace tavik::engine
