// What the Edit menu's commands decide without a window: the file name a CSV export writes
// to, and the message for a run that ended with an unexpected error.
#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace tavik::ui {

// The name an export writes to: `chosen` when an item of that name exists (the user picked an
// existing file), else `chosen` with the extension of its last component replaced by ".csv"
// (added when it has none).
std::string CsvTargetName(platform::FileSystem& fs, const std::string& chosen);

// The message, in the current language, for a run that an error of the program itself
// stopped; `detail` is what the error says of itself, left out when empty.
std::string UnexpectedErrorText(std::string_view detail);

}  // namespace tavik::ui
