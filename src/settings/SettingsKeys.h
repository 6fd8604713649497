// The settings section, the file name, the format version, and the two keys that hold no option
// of the option set; the option keys are the rows of engine::kOptionTable.
#pragma once

#include <string_view>

namespace tavik::settings {

inline constexpr std::string_view kSettingsSection = "Tavik Settings";
inline constexpr std::string_view kSettingsFileName = "Tavik.ini";
// The settings format written by this program; files of other versions still load, with a
// warning from the caller.
inline constexpr std::string_view kSettingsVersion = "1.5";

inline constexpr std::string_view kKeyVersion = "Version";
// Read at start to decide auto-save; no file the program writes carries it.
inline constexpr std::string_view kKeySaveSettings = "OptSaveSettings";

}  // namespace tavik::settings
