// The per-item increase of a date-time value.
#pragma once

#include "engine/DateTimeValue.h"
#include "engine/Options.h"

namespace tavik::engine {

// Adds seconds, minutes, hours and days as plain arithmetic on the continuous day count (each
// step in extended precision, stored as a double after it), so that an increase across
// 1899-12-30 keeps the time of day right; then moves the calendar date by whole years: a day that
// does not exist in the target month becomes its last day, the time of day stays. A result outside
// years 1 to 9999 is NaN, and stays NaN through further increases.
DateTimeValue IncreaseDateTime(const IncreaseAmounts& amounts, DateTimeValue value);

// True for 0 (no date, which a merge leaves alone) and for values within years 1 to 9999.
bool isWritableDate(DateTimeValue value);

}  // namespace tavik::engine
