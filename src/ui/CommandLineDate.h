// Setting a date from the command line ("/sm DATE PATH"), without a window or a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"
#include "platform/FileSystem.h"

namespace tavik::ui {

// The fields a date text of the command line replaces: 6 digits "hhmmss" the time of day,
// 8 digits "yyyymmdd" the date, 14 digits "yyyymmddhhnnss" both. A text of any other length
// replaces nothing.
struct DateTextChange {
  bool date = false;
  int year = 0, month = 0, day = 0;
  bool time = false;
  int hour = 0, minute = 0, second = 0;
};

// Nullopt when a 6, 8 or 14 character text holds anything but digits or names an impossible
// date or time (month 13, 30 February, 24 o'clock).
std::optional<DateTextChange> ParseDateText(std::string_view text);

// `value` with the fields of `change` replaced; a replaced time of day has no milliseconds.
engine::DateTimeValue ApplyDateText(engine::DateTimeValue value, const DateTextChange& change);

struct SetDateResult {
  bool written = false;
  std::string error;  // one line for the user when nothing was written
};

// Reads the source date of `path` (a directory or a file), changes it by `dateText` and writes it
// into the targets of the option set. An impossible date text is refused before the item is
// touched.
SetDateResult setdate(engine::Engine& engine, std::string_view dateText, const std::string& path);

// The whole "/sm" run: the default settings file is read as at every start, the date is set,
// and the exit save runs when auto-save is on. Returns the exit status: 0 when the date was
// written, 1 with one line on `errors` when not.
int RunCommandLineDate(platform::FileSystem& fs, const std::string& defaultSettingsPath,
                       std::string_view dateText, const std::string& path, std::ostream& errors);

}  // namespace tavik::ui
