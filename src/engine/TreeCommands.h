// What the tree commands decide for the windows and tavik-cli alike: the walk that sets a
// tree's dates, and when directory dates from files are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"

namespace tavik::engine {

// Sets the dates of `directory` and everything below it with the option set's increase:
// breadth first with OptBreadthFirst, else depth first. `base` is the running date.
RunCounters SetTreeDates(Engine& engine, const std::string& directory, DateTimeValue& base);

// The message (a catalogue key) that refuses directory dates from their files before anything
// is asked: the command needs a single source kind. Nullopt when it may run.
std::optional<std::string_view> DirDatesRefusal(const OptionSet& options);

}  // namespace tavik::engine
