// Setting a date from the command line ("/sm DATE PATH"), without a window or a display.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace tavik::app {

// The whole "/sm" run: the default settings file is read as at every start, the date is set,
// and the exit save runs when auto-save is on. Returns the exit status: 0 when the date was
// written, 1 with one line on `errors` when not.
int RunCommandLineDate(platform::FileSystem& fs, const std::string& defaultSettingsPath,
                       std::string_view dateText, const std::string& path, std::ostream& errors);

}  // namespace tavik::app
