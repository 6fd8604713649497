// The settings section and its keys, in the order in which a new settings file lists them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Options.h"

namespace tavik::settings {

inline constexpr std::string_view kSettingsSection = "Tavik Settings";
inline constexpr std::string_view kSettingsFileName = "Tavik.ini";
// The settings format written by this program; files of other versions still load, with a
// warning from the caller.
inline constexpr std::string_view kSettingsVersion = "1.5";

inline constexpr std::string_view kKeyVersion = "Version";
inline constexpr std::string_view kKeyFtConversion = "OptFtConversion";
inline constexpr std::string_view kKeyLanguage = "OptLanguage";
inline constexpr std::string_view kKeySaveSettings = "OptSaveSettings";
inline constexpr std::string_view kDefaultFtConversion = "default";
inline constexpr std::string_view kDefaultLanguage = "default";

// A boolean option stored under the name of its field.
struct BoolKey {
  std::string_view name;
  bool engine::OptionSet::*field;
  bool fallback;
};

// An increase amount.
struct IntegerKey {
  std::string_view name;
  std::int32_t engine::OptionSet::*field;
};

using engine::OptionSet;

// From OptTime to OptTarget_EXIF_DateTimeDigitized.
inline constexpr std::array<BoolKey, 16> kSourceTargetKeys{{
    {"OptTime", &OptionSet::OptTime, true},
    {"OptDate", &OptionSet::OptDate, true},
    {"OptSource_EachTarget", &OptionSet::OptSource_EachTarget, false},
    {"OptSource_Created", &OptionSet::OptSource_Created, false},
    {"OptSource_Modified", &OptionSet::OptSource_Modified, true},
    {"OptSource_Access", &OptionSet::OptSource_Access, false},
    {"OptSource_EXIF_DateTime", &OptionSet::OptSource_EXIF_DateTime, false},
    {"OptSource_EXIF_DateTimeOriginal", &OptionSet::OptSource_EXIF_DateTimeOriginal, false},
    {"OptSource_EXIF_DateTimeDigitized", &OptionSet::OptSource_EXIF_DateTimeDigitized, false},
    {"OptTarget_Source", &OptionSet::OptTarget_Source, true},
    {"OptTarget_Created", &OptionSet::OptTarget_Created, false},
    {"OptTarget_Modified", &OptionSet::OptTarget_Modified, false},
    {"OptTarget_Access", &OptionSet::OptTarget_Access, false},
    {"OptTarget_EXIF_DateTime", &OptionSet::OptTarget_EXIF_DateTime, false},
    {"OptTarget_EXIF_DateTimeOriginal", &OptionSet::OptTarget_EXIF_DateTimeOriginal, false},
    {"OptTarget_EXIF_DateTimeDigitized", &OptionSet::OptTarget_EXIF_DateTimeDigitized, false},
}};

// From OptHidden to OptSetDirCreateTime; OptFtConversion follows.
inline constexpr std::array<BoolKey, 7> kProcessingKeys{{
    {"OptHidden", &OptionSet::OptHidden, true},
    {"OptSystem", &OptionSet::OptSystem, false},
    {"OptWriteProtected", &OptionSet::OptWriteProtected, false},
    {"OptUndo", &OptionSet::OptUndo, true},
    {"OptErrDetails", &OptionSet::OptErrDetails, true},
    {"OptLogDetails", &OptionSet::OptLogDetails, false},
    {"OptSetDirCreateTime", &OptionSet::OptSetDirCreateTime, false},
}};

// From OptToolsSetDirTime to OptOriginalTime.
inline constexpr std::array<BoolKey, 4> kToolKeys{{
    {"OptToolsSetDirTime", &OptionSet::OptToolsSetDirTime, false},
    {"OptFilesFirst", &OptionSet::OptFilesFirst, false},
    {"OptBreadthFirst", &OptionSet::OptBreadthFirst, false},
    {"OptOriginalTime", &OptionSet::OptOriginalTime, false},
}};

// The increase amounts, in the order of the option set's setter; 0 when missing.
inline constexpr std::array<IntegerKey, 5> kIncreaseKeys{{
    {"OptIncreaseTimeS", &OptionSet::OptIncreaseTimeS},
    {"OptIncreaseTimeM", &OptionSet::OptIncreaseTimeM},
    {"OptIncreaseTimeH", &OptionSet::OptIncreaseTimeH},
    {"OptIncreaseTimeD", &OptionSet::OptIncreaseTimeD},
    {"OptIncreaseTimeA", &OptionSet::OptIncreaseTimeA},
}};

// OptMainTime2 and OptLatestSubdir; OptLanguage follows, with the language only.
inline constexpr std::array<BoolKey, 2> kDirectoryDateKeys{{
    {"OptMainTime2", &OptionSet::OptMainTime2, false},
    {"OptLatestSubdir", &OptionSet::OptLatestSubdir, false},
}};

}  // namespace tavik::settings
