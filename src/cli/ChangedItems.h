// What a run changed, found from its undo entry: each item's recorded dates against the dates
// it has now. Feeds the report of a dry run.
#pragma once

#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/ItemChange.h"
#include "engine/ItemDates.h"

namespace tavik::cli {

using engine::ChangedItem;

// Reads every item of `entry` again, each once (the first record holds its dates from before
// the run), and calls `visit` for those whose target dates now differ from the recorded ones
// (to the millisecond), in the order they were first written. An item that can no longer be
// read is passed with its recorded dates as `after` and no kind marked changed. Changes the
// engine's targets to the entry's and turns error details off.
void forEachChangedItem(engine::Engine& engine, const engine::UndoEntry& entry,
                        const std::function<void(const ChangedItem&)>& visit);

// "PATH<TAB>kind old -> new" with a "kind old -> new" part for each changed kind; dates as
// "dd.mm.yyyy hh:nn:ss", a missing one as "-".
std::string changeLine(const ChangedItem& item);

}  // namespace tavik::cli
