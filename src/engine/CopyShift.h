// How the copies of a date inside a file (a photo's XMP properties, a video's header times and
// date texts) follow a change of that date. A run that moves each target by the increase
// (DateChange::Shift) moves every copy by the amount its date moved, on the copy's own clock, so
// that no copy's result depends on the computer's zone. Any other change (a typed date, another
// kind, a file name, a CSV or undo value) puts the new date's instant into every copy.
#pragma once

#include <optional>

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"
#include "media/dates/DateShift.h"

namespace tavik::engine {

inline bool ShiftsEachCopy(DateChange change) { return change == DateChange::Shift; }

// The shift that takes `before` to `after`, two values on one clock; nullopt when either is no
// date within years 1 to 9999.
std::optional<media::DateShift> ShiftBetween(DateTimeValue before, DateTimeValue after);

}  // namespace tavik::engine
