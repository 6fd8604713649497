// The date written in an item's name as its source date (OptSource_FileName): read by the
// user's pattern (OptNamePattern) when one is set, else by the name rule of NameDate.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"
#include "engine/NameDate.h"
#include "engine/Options.h"

namespace tavik::engine {

// The last component of `path`, without its folder; a directory's trailing '/' is no part of it.
std::string_view ItemName(std::string_view path);
// The folder of the file at `path`, with its separator; empty for a name without a folder.
std::string ItemFolder(const std::string& path);
// Whether `name` ends in `suffix` (lower-case ASCII), letter case aside: ".json", ".xmp".
bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix);

// The date in the name of the item at `path`, or with OptNameFromFolder the calendar date its
// folders give it (DateFromFolders); nullopt for a name without one.
std::optional<NameDate> ItemNameDate(const OptionSet& options, std::string_view path);

// ItemNameDate for an item of a run: a name without a date means the item has no source, which
// is counted in `counters` as NoSource and logged as kErrNoSource.
std::optional<NameDate> ReadItemNameDate(Engine& engine, const std::string& path,
                                         RunCounters& counters);

// `current` with the calendar date of `date`: its time of day stays (midnight for 0, a missing
// date). A `date` outside years 1 to 9999 comes back as it is.
DateTimeValue WithCalendarDate(DateTimeValue current, DateTimeValue date);

}  // namespace tavik::engine
