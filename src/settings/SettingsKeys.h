// The settings section, the file name, the format version, and the two keys that hold no option
// of the option set; the option keys are the rows of engine::kOptionTable. The folders the file
// dialogs opened in last have a section of their own.
#pragma once

#include <array>
#include <cstddef>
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

inline constexpr std::string_view kFoldersSection = "Tavik Folders";

// The kinds of file dialog that each start in the folder one of them was last answered in.
enum class DialogFolder {
  OpenFile,       // the file whose date the main window shows
  OpenDirectory,  // the directory whose date the main window shows
  SettingsFile,   // loading and saving settings files
  RememberFiles,  // the files whose dates are remembered
  SetFiles,       // the files whose dates are set
  RenameFiles,    // the files renamed by their dates
  ImportCsv,
  ExportCsv,
  Directories,  // the directory trees of the Edit menu's commands
};
inline constexpr std::size_t kDialogFolderCount = 9;
static_assert(static_cast<std::size_t>(DialogFolder::Directories) + 1 == kDialogFolderCount);
// The keys of kFoldersSection, in DialogFolder order.
inline constexpr std::array<std::string_view, kDialogFolderCount> kDialogFolderKeys = {
    "OpenFile",    "OpenDirectory", "SettingsFile", "RememberFiles", "SetFiles",
    "RenameFiles", "ImportCSV",     "ExportCSV",    "Directories"};

}  // namespace tavik::settings
