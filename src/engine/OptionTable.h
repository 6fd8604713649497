// The options of the option set, one row each: the settings key, the field, its default, the
// switch of tavik-cli, the letter in the options summary and the menu item that shows it. The
// settings keys, the command-line switches and the menus' option items are made from these
// rows, so an option is added by adding its row.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/OptionChoices.h"
#include "engine/Options.h"

namespace tavik::engine {

// What the field of a row holds.
enum class OptionType {
  Flag,        // a bool of the option set
  Amount,      // an increase amount; 0 by default
  Conversion,  // OptFtConversion, through its setter; kSystemChoice by default
  Language,    // OptLanguage; kSystemChoice by default
  Text,        // a text of the option set; empty by default
};

struct OptionRow {
  std::string_view key;  // the settings key; stored in users' files, so never renamed
  OptionType type = OptionType::Flag;
  bool OptionSet::*flag = nullptr;            // Flag rows
  std::int32_t OptionSet::*amount = nullptr;  // Amount rows
  std::string OptionSet::*text = nullptr;     // Text rows
  bool fallback = false;                      // a Flag row's value when the settings lack the key
  std::string_view cliSwitch;  // NAME of tavik-cli's --NAME and --no-NAME; empty for none
  char statusLetter = 0;       // in the options summary; 0 for none
  std::string_view menuItem;   // objectName of the check item showing a Flag row; empty for none
  std::int32_t amountFallback = 0;  // an Amount row's value when the settings lack the key
};

constexpr OptionRow flagRow(std::string_view key, bool OptionSet::*field, bool fallback,
                            std::string_view cliSwitch, char statusLetter,
                            std::string_view menuItem) {
  return {key,      OptionType::Flag, field,        nullptr, nullptr,
          fallback, cliSwitch,        statusLetter, menuItem};
}

constexpr OptionRow amountRow(std::string_view key, std::int32_t OptionSet::*field,
                              std::int32_t fallback = 0) {
  return {key, OptionType::Amount, nullptr, field, nullptr, false, {}, 0, {}, fallback};
}

constexpr OptionRow textRow(std::string_view key, std::string OptionSet::*field) {
  return {key, OptionType::Text, nullptr, nullptr, field, false, {}, 0, {}};
}

constexpr OptionRow choiceRow(std::string_view key, OptionType type) {
  return {key, type, nullptr, nullptr, nullptr, false, {}, 0, {}};
}

// In the order a new settings file lists the keys.
inline constexpr std::array<OptionRow, 52> kOptionTable{{
    flagRow("OptTime", &OptionSet::OptTime, true, {}, 0, "OptChangeTime"),
    flagRow("OptDate", &OptionSet::OptDate, true, {}, 0, "OptChangeDate"),
    flagRow("OptSource_EachTarget", &OptionSet::OptSource_EachTarget, false, {}, 0,
            "OptSource_EachTarget"),
    flagRow("OptSource_Created", &OptionSet::OptSource_Created, false, {}, 0, "OptSource_Created"),
    flagRow("OptSource_Modified", &OptionSet::OptSource_Modified, true, {}, 0,
            "OptSource_Modified"),
    flagRow("OptSource_Access", &OptionSet::OptSource_Access, false, {}, 0, "OptSource_Access"),
    flagRow("OptSource_EXIF_DateTime", &OptionSet::OptSource_EXIF_DateTime, false, {}, 0,
            "OptSource_EXIF_DateTime"),
    flagRow("OptSource_EXIF_DateTimeOriginal", &OptionSet::OptSource_EXIF_DateTimeOriginal, false,
            {}, 0, "OptSource_EXIF_DateTimeOriginal"),
    flagRow("OptSource_EXIF_DateTimeDigitized", &OptionSet::OptSource_EXIF_DateTimeDigitized, false,
            {}, 0, "OptSource_EXIF_DateTimeDigitized"),
    flagRow("OptSource_FileName", &OptionSet::OptSource_FileName, false, {}, 0,
            "OptSource_FileName"),
    textRow("OptNamePattern", &OptionSet::OptNamePattern),
    flagRow("OptNameFromFolder", &OptionSet::OptNameFromFolder, false, "name-from-folder", 0,
            "OptNameFromFolder"),
    flagRow("OptSource_Takeout", &OptionSet::OptSource_Takeout, false, {}, 0, "OptSource_Takeout"),
    flagRow("OptSource_XmpSidecar", &OptionSet::OptSource_XmpSidecar, false, {}, 0,
            "OptSource_XmpSidecar"),
    flagRow("OptSource_Gps", &OptionSet::OptSource_Gps, false, {}, 0, "OptSource_Gps"),
    flagRow("OptSource_Earliest", &OptionSet::OptSource_Earliest, false, {}, 0,
            "OptSource_Earliest"),
    flagRow("OptTarget_Source", &OptionSet::OptTarget_Source, true, {}, 0, "OptTarget_Source"),
    flagRow("OptTarget_Created", &OptionSet::OptTarget_Created, false, {}, 0, "OptTarget_Created"),
    flagRow("OptTarget_Modified", &OptionSet::OptTarget_Modified, false, {}, 0,
            "OptTarget_Modified"),
    flagRow("OptTarget_Access", &OptionSet::OptTarget_Access, false, {}, 0, "OptTarget_Access"),
    flagRow("OptTarget_EXIF_DateTime", &OptionSet::OptTarget_EXIF_DateTime, false, {}, 0,
            "OptTarget_EXIF_DateTime"),
    flagRow("OptTarget_EXIF_DateTimeOriginal", &OptionSet::OptTarget_EXIF_DateTimeOriginal, false,
            {}, 0, "OptTarget_EXIF_DateTimeOriginal"),
    flagRow("OptTarget_EXIF_DateTimeDigitized", &OptionSet::OptTarget_EXIF_DateTimeDigitized, false,
            {}, 0, "OptTarget_EXIF_DateTimeDigitized"),
    flagRow("OptTarget_XmpSidecar", &OptionSet::OptTarget_XmpSidecar, false, {}, 0,
            "OptTarget_XmpSidecar"),
    flagRow("OptHidden", &OptionSet::OptHidden, true, "hidden", 'H', "OptHidden"),
    flagRow("OptSystem", &OptionSet::OptSystem, false, "system", 'Y', "OptSystem"),
    flagRow("OptWriteProtected", &OptionSet::OptWriteProtected, false, "write-protected", 'W',
            "OptWriteProtected"),
    flagRow("OptUndo", &OptionSet::OptUndo, true, {}, 'U', "OptUndo"),
    flagRow("OptErrDetails", &OptionSet::OptErrDetails, true, "error-details", 'E',
            "OptErrDetails"),
    flagRow("OptLogDetails", &OptionSet::OptLogDetails, false, "log-details", 'L', "OptLogDetails"),
    flagRow("OptSetDirCreateTime", &OptionSet::OptSetDirCreateTime, false, "set-dir-created", 'C',
            "OptSetDirCreateTime"),
    choiceRow("OptFtConversion", OptionType::Conversion),
    flagRow("OptToolsSetDirTime", &OptionSet::OptToolsSetDirTime, false, "dir-times", 'D',
            "OptToolsSetDirTime"),
    flagRow("OptFilesFirst", &OptionSet::OptFilesFirst, false, "files-first", 'F', "OptFilesFirst"),
    flagRow("OptBreadthFirst", &OptionSet::OptBreadthFirst, false, "breadth-first", 'B',
            "OptBreadthFirst"),
    flagRow("OptOriginalTime", &OptionSet::OptOriginalTime, false, "original-time", 'T',
            "OptOriginalTime"),
    amountRow("OptIncreaseTimeS", &OptionSet::OptIncreaseTimeS),
    amountRow("OptIncreaseTimeM", &OptionSet::OptIncreaseTimeM),
    amountRow("OptIncreaseTimeH", &OptionSet::OptIncreaseTimeH),
    amountRow("OptIncreaseTimeD", &OptionSet::OptIncreaseTimeD),
    amountRow("OptIncreaseTimeA", &OptionSet::OptIncreaseTimeA),
    flagRow("OptMainTime2", &OptionSet::OptMainTime2, false, "main-date-fallback", 0,
            "OptMainTime2"),
    // One option under two names: OptLatestSubdir, its settings key, is shown by the menu item
    // OptNewestSubdir. Users' files hold the key and the windows' tests find the item by its
    // name, so neither is renamed.
    flagRow("OptLatestSubdir", &OptionSet::OptLatestSubdir, false, "latest-subdir", 0,
            "OptNewestSubdir"),
    flagRow("OptExifOffsets", &OptionSet::OptExifOffsets, true, "exif-offsets", 0,
            "OptExifOffsets"),
    flagRow("OptAddMissing", &OptionSet::OptAddMissing, false, "add-missing", 0, "OptAddMissing"),
    flagRow("OptVideoLocalTime", &OptionSet::OptVideoLocalTime, false, "video-local-time", 0,
            "OptVideoLocalTime"),
    textRow("OptZone", &OptionSet::OptZone),
    flagRow("OptPairs", &OptionSet::OptPairs, false, "pairs", 0, "OptPairs"),
    flagRow("OptPairsFromStill", &OptionSet::OptPairsFromStill, false, "pairs-from-still", 0,
            "OptPairsFromStill"),
    flagRow("OptPreview", &OptionSet::OptPreview, true, {}, 0, "OptPreview"),
    amountRow("OptReadAhead", &OptionSet::OptReadAhead, kDefaultReadAhead),
    choiceRow("OptLanguage", OptionType::Language),
}};

// The menu item that shows a flag of the option set. Used where the menus are built, so that a
// flag without a menu item does not compile.
consteval std::string_view OptionMenuItem(bool OptionSet::*field) {
  for (const OptionRow& row : kOptionTable) {
    if (row.flag == field && !row.menuItem.empty()) return row.menuItem;
  }
  throw "the option table gives this flag no menu item";
}

// The letters of the options summary in their groups, separated by a blank. Besides the rows'
// letters: the increase item (any amount set) and auto-save of the settings.
inline constexpr std::string_view kStatusLetterLayout = "TI HYWC UEL DFB Q";
inline constexpr char kIncreaseLetter = 'I';
inline constexpr char kAutoSaveLetter = 'Q';

namespace option_table_checks {

constexpr bool keysAndSwitchesUnique() {
  for (std::size_t i = 0; i < kOptionTable.size(); ++i) {
    for (std::size_t j = i + 1; j < kOptionTable.size(); ++j) {
      const OptionRow& a = kOptionTable[i];
      const OptionRow& b = kOptionTable[j];
      if (a.key == b.key) return false;
      if (!a.cliSwitch.empty() && a.cliSwitch == b.cliSwitch) return false;
      if (!a.menuItem.empty() && a.menuItem == b.menuItem) return false;
    }
  }
  return true;
}

constexpr int timesInTable(char letter) {
  int count = 0;
  for (const OptionRow& row : kOptionTable) count += row.statusLetter == letter ? 1 : 0;
  count += letter == kIncreaseLetter ? 1 : 0;
  count += letter == kAutoSaveLetter ? 1 : 0;
  return count;
}

// Every letter of the layout stands for exactly one row or item, and every row's letter is in
// the layout, on a row the windows show.
constexpr bool lettersMatchTheLayout() {
  std::size_t letters = 2;
  for (const OptionRow& row : kOptionTable) {
    if (row.statusLetter == 0) continue;
    if (row.type != OptionType::Flag || row.menuItem.empty()) return false;
    ++letters;
  }
  std::size_t inLayout = 0;
  for (char c : kStatusLetterLayout) {
    if (c == ' ') continue;
    if (timesInTable(c) != 1) return false;
    ++inLayout;
  }
  return inLayout == letters;
}

constexpr bool eachRowHoldsItsType() {
  for (const OptionRow& row : kOptionTable) {
    const bool flag = row.type == OptionType::Flag;
    const bool amount = row.type == OptionType::Amount;
    const bool text = row.type == OptionType::Text;
    if ((row.flag != nullptr) != flag || (row.amount != nullptr) != amount ||
        (row.text != nullptr) != text) {
      return false;
    }
    if (!flag && (!row.cliSwitch.empty() || !row.menuItem.empty())) return false;
  }
  return true;
}

static_assert(keysAndSwitchesUnique());
static_assert(lettersMatchTheLayout());
static_assert(eachRowHoldsItsType());

}  // namespace option_table_checks

}  // namespace tavik::engine
