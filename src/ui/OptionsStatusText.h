// The options summary of the status line: the shortcut letters of the checked option items,
// in groups separated by a blank.
#pragma once

#include <string>
#include <string_view>

namespace tavik::ui {

// The check marks the summary is built from, each named after its menu item.
struct OptionChecks {
  bool OptOriginalTime = false;      // T  (group 1)
  bool OptIncreaseTime = false;      // I
  bool OptHidden = false;            // H  (group 2)
  bool OptSystem = false;            // Y
  bool OptWriteProtected = false;    // W
  bool OptSetDirCreateTime = false;  // C
  bool OptUndo = false;              // U  (group 3)
  bool OptErrDetails = false;        // E
  bool OptLogDetails = false;        // L
  bool OptToolsSetDirTime = false;   // D  (group 4)
  bool OptFilesFirst = false;        // F
  bool OptBreadthFirst = false;      // B
  bool OptSaveSettings = false;      // Q  (group 5)
};

// The letters, for example "H UE Q"; empty when nothing is checked.
std::string OptionLetters(const OptionChecks& checks);

// "Options: none" or "Options: " followed by the letters, in the current language.
std::string OptionsStatusText(std::string_view letters);

}  // namespace tavik::ui
