// What tavik-cli tells the user about the settings file it started from.
#pragma once

#include <string>
#include <vector>

#include "settings/Settings.h"

namespace tavik::cli {

// One translated line for each value of the file read last that the program did not know (its
// key took its default), and one when the file is of a newer settings format than this
// program's. Control characters of the file's texts are shown as "?".
std::vector<std::string> SettingsWarnings(const settings::Settings& settings);

// The translated line for a default settings file that is no settings file (no section "Tavik
// Settings"): the built-in defaults are used instead.
std::string BrokenSettingsWarning(const std::string& fileName);

}  // namespace tavik::cli
