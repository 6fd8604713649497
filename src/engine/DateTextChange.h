// The date texts of the command line ("/sm DATE PATH"), what they change, and setting the date
// of an item with one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"

namespace tavik::engine {

// The fields a date text replaces: 6 digits "hhmmss" the time of day, 8 digits "yyyymmdd" the
// date, 14 digits "yyyymmddhhnnss" both.
struct DateTextChange {
  bool date = false;
  int year = 0, month = 0, day = 0;
  bool time = false;
  int hour = 0, minute = 0, second = 0;
};

// True when `text` has one of the three forms: 6, 8 or 14 digits, a possible date or not.
bool IsDateTextForm(std::string_view text);

// Nullopt for a text of none of the three forms, and for one that names an impossible date or
// time (month 13, 30 February, 24 o'clock).
std::optional<DateTextChange> ParseDateText(std::string_view text);

// `value` with the fields of `change` replaced; a replaced time of day has no milliseconds.
DateTimeValue ApplyDateText(DateTimeValue value, const DateTextChange& change);

struct SetDateResult {
  bool written = false;
  std::string error;  // one line for the user when nothing was written
};

// Reads the source date of `path` (a directory or a file), changes it by `dateText` and saves it
// into the targets of the option set as a run of its own. A date text that is no possible date
// is refused before the item is touched.
SetDateResult setdate(Engine& engine, std::string_view dateText, const std::string& path);

}  // namespace tavik::engine
