// The names of settings files.
#pragma once

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace tavik::settings {

// The default settings file: "Tavik.ini" in `programDir` when one is there (portable use),
// otherwise "Tavik/Tavik.ini" in `configDir`. An empty folder counts as unknown; with neither
// known the result is empty.
std::string DefaultSettingsPath(platform::FileSystem& fs, const std::string& programDir,
                                const std::string& configDir);
// The same for this program and user.
std::string DefaultSettingsPath(platform::FileSystem& fs);

// The name a settings file is saved under: the extension of the last path component (from its
// last dot on) replaced by ".ini", or ".ini" appended when it has none.
std::string WithIniExtension(std::string_view fileName);

}  // namespace tavik::settings
