// The date an item source (ItemSource) gives one item: from its name, its sidecar, its GPS time
// stamps or the earliest of its dates.
#pragma once

#include <optional>
#include <string>

#include "engine/Engine.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

struct ItemRead;

// An item's source date. `value` is a local date-time. With a name whose date has no time,
// `dateOnly`: `value` is midnight of that date, and only its calendar date belongs to the item.
// `instant`, when the source names one (a sidecar's UTC time, GPS time), is the exact instant
// `value` stands for, which the file times take as it is.
struct SourceDate {
  DateTimeValue value = 0;
  bool dateOnly = false;
  std::optional<platform::TimeStamp> instant;
};

// Whether the item source needs nothing of the item's dates, so that it is looked at before the
// item is unlocked and read (the name, a sidecar).
bool SourceBeforeRead(ItemSource source);

// The date the run's item source gives the item at `path`. `read` is the item's read, needed by
// the sources that are not SourceBeforeRead. Nullopt, counted in `counters` as NoSource and
// logged with the reason, when the item has none.
std::optional<SourceDate> ReadItemSourceDate(Engine& engine, const std::string& path,
                                             const ItemRead* read, RunCounters& counters);

// The local date-time of an instant by the options' conversion, with its instant.
SourceDate InstantSourceDate(const OptionSet& options, const platform::TimeStamp& instant);

}  // namespace tavik::engine
