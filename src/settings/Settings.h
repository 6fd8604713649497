// The settings file: the settings store with the option keys, the start-up read of the default
// settings file and the save at exit.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Options.h"
#include "platform/FileSystem.h"
#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"

namespace tavik::settings {

// A value of the settings file that the program does not know: a number key that holds no
// number, or a key with a closed set of words holding another. The key took its default.
struct UnknownSetting {
  std::string key;  // as the program spells it
  std::string value;

  friend bool operator==(const UnknownSetting&, const UnknownSetting&) = default;
};

// True when `version` (a Version value) names a newer settings format than this program
// writes, such as "1.6" or "2"; false for this one, older ones and texts that are no version.
bool IsNewerSettingsVersion(std::string_view version);

// The program owns one, for the whole run. It reads and writes the option set it is given; the
// windows show the option set after every read.
//
// A write that fails (read-only file or folder, full disk, missing folder) returns false and
// leaves a former file as it was; the caller tells the user, for example with the message
// "Cannot save the file. Please make sure the medium is not write-protected (e.g. CD-ROM?) !".
// Whether a settings file read or written carries OptLanguage and the dialogs' folders: the
// default settings file does; a file the user loads or saves from the menus leaves them as they
// are.
enum class LanguageKey { Included, LeftOut };

class Settings {
 public:
  Settings(platform::FileSystem& fs, engine::OptionSet& options) : m_fs(fs), m_options(options) {}
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Loads `fileName` into the store (an empty name or a missing file empties it) and every key
  // into the option set; a missing or unknown value takes its key's default, and each unknown
  // one is listed in unknownValues(). False only when the file exists and has no section
  // "Tavik Settings"; every option then holds its default. OptLanguage and the dialogs' folders
  // are read only when `language` includes them; otherwise they stay as they are. Keeps the
  // Version value as the last-read version.
  [[nodiscard]] bool ReadSettingsFile(const std::string& fileName, LanguageKey language);

  // Binds the store to `fileName` without reloading it, sets every key from the option set
  // (Version "1.5"; OptLanguage and the dialogs' folders only when `language` includes them;
  // never OptSaveSettings) and writes the whole store, replacing any former file as a whole.
  // False when the file could not be written.
  [[nodiscard]] bool WriteSettingsFile(const std::string& fileName, LanguageKey language);

  // Start-up: reads the default settings file (DefaultSettingsPath) with the language, showing
  // nothing whatever it holds. Auto-save is on exactly when that file exists, is not read-only
  // and does not say OptSaveSettings=0; the key is then dropped from the store, so that no file
  // written later carries it.
  void InitSettingsNow();
  void InitSettingsNow(std::string defaultPath);

  // The save at exit: with auto-save on, writes the default settings file with the language,
  // creating its folder when needed. True when nothing was to be written or the write succeeded.
  [[nodiscard]] bool SaveOnExit();

  // Turns auto-save off for good: drops OptSaveSettings from the store and deletes the default
  // settings file. True when no default settings file is left.
  bool DeleteDefaultSettingsFile();

  // The check of the "- Save settings on exit" item.
  bool autoSave() const { return m_autoSave; }
  void setAutoSave(bool on) { m_autoSave = on; }

  // The Version value of the file read last; empty when it had none.
  const std::string& lastReadVersion() const { return m_lastReadVersion; }
  // The unknown values of the file read last, in the order of the keys.
  const std::vector<UnknownSetting>& unknownValues() const { return m_unknownValues; }
  // The folder the dialogs of `kind` were last answered in; empty while none is kept.
  const std::string& lastFolder(DialogFolder kind) const {
    return m_lastFolders[static_cast<std::size_t>(kind)];
  }
  // Keeps `folder` for `kind`. A name the settings file cannot hold as it stands (a line break
  // in it, a blank or control character at either end) is not kept: it would come back as
  // another folder, or as lines of its own.
  void setLastFolder(DialogFolder kind, std::string folder);

  const std::string& defaultPath() const { return m_defaultPath; }
  const IniDocument& store() const { return m_store; }

 private:
  platform::FileSystem& m_fs;
  engine::OptionSet& m_options;
  IniDocument m_store;
  std::string m_defaultPath;
  std::string m_lastReadVersion;
  std::vector<UnknownSetting> m_unknownValues;
  std::array<std::string, kDialogFolderCount> m_lastFolders;
  bool m_autoSave = false;
};

}  // namespace tavik::settings
