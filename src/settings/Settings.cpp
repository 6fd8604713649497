#include "settings/Settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "engine/OptionTable.h"
#include "settings/IniNumber.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"

namespace tavik::settings {
namespace {

using engine::OptionType;

constexpr std::array<std::string_view, 3> kConversionWords{
    engine::kSystemChoice, engine::kFileTimeToLocalFileTime,
    engine::kSystemTimeToTzSpecificLocalTime};
constexpr std::array<std::string_view, 3> kLanguageWords{
    engine::kSystemChoice, engine::kLanguageEnglish, engine::kLanguageGerman};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& words, std::string_view value) {
  return std::find(words.begin(), words.end(), value) != words.end();
}

// Whether a value is one a key of that type takes; a text key takes any.
bool isKnownValue(OptionType type, std::string_view value) {
  switch (type) {
    case OptionType::Flag:
    case OptionType::Amount:
      return ParseInt32(value).has_value();
    case OptionType::Conversion:
      return isOneOf(kConversionWords, value);
    case OptionType::Language:
      return isOneOf(kLanguageWords, value);
    case OptionType::Text:
      return true;
  }
  return true;
}

// The numbers of a version such as "1.5"; nullopt for a text that is none.
std::optional<std::vector<unsigned>> versionNumbers(std::string_view text) {
  std::vector<unsigned> numbers;
  std::size_t pos = 0;
  while (true) {
    const std::size_t dot = std::min(text.find('.', pos), text.size());
    const std::string_view part = text.substr(pos, dot - pos);
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), number);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
      return std::nullopt;
    }
    numbers.push_back(number);
    if (dot == text.size()) return numbers;
    pos = dot + 1;
  }
}

// A value the INI reader gives back unchanged: it trims blanks and control characters from both
// ends and splits lines.
bool keepsAsValue(std::string_view text) {
  const auto control = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  return !text.empty() && !control(text.front()) && !control(text.back()) &&
         text.find_first_of("\r\n") == std::string_view::npos;
}

std::string parentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool IsNewerSettingsVersion(std::string_view version) {
  const auto numbers = versionNumbers(version);
  const auto ours = versionNumbers(kSettingsVersion);
  return numbers && ours && *numbers > *ours;
}

bool Settings::ReadSettingsFile(const std::string& fileName, LanguageKey language) {
  m_store.load(m_fs, fileName);
  const bool exists = !fileName.empty() && m_fs.isFile(fileName);
  const bool result = !(exists && !m_store.hasSection(kSettingsSection));

  m_lastReadVersion = m_store.readString(kSettingsSection, kKeyVersion, "");
  m_unknownValues.clear();
  for (const engine::OptionRow& row : engine::kOptionTable) {
    if (row.type == OptionType::Language && language == LanguageKey::LeftOut) continue;
    const auto text = m_store.value(kSettingsSection, row.key);
    const bool known = !text || isKnownValue(row.type, *text);
    if (!known) m_unknownValues.push_back({std::string(row.key), std::string(*text)});
    switch (row.type) {
      case OptionType::Flag:
        m_options.*row.flag = m_store.readBool(kSettingsSection, row.key, row.fallback);
        break;
      case OptionType::Amount:
        m_options.*row.amount = m_store.readInteger(kSettingsSection, row.key, row.amountFallback);
        break;
      case OptionType::Conversion:
        m_options.SetFtConversion(std::string(text && known ? *text : engine::kSystemChoice));
        break;
      case OptionType::Language:
        m_options.OptLanguage = text && known ? *text : engine::kSystemChoice;
        break;
      case OptionType::Text:
        m_options.*row.text = m_store.readString(kSettingsSection, row.key, "");
        break;
    }
  }
  if (language == LanguageKey::Included) {
    for (std::size_t i = 0; i < kDialogFolderCount; ++i) {
      m_lastFolders[i] = m_store.readString(kFoldersSection, kDialogFolderKeys[i], "");
    }
  }
  // A file written by hand may pair an item source with what it excludes.
  if (m_options.HasItemSource()) m_options.SelectItemSource(m_options.ItemSourceOf());
  // Targets that follow the source are the source, whatever their own keys say.
  if (m_options.OptTarget_Source) m_options.SetTargets(m_options.SourceFlags());
  return result;
}

bool Settings::WriteSettingsFile(const std::string& fileName, LanguageKey language) {
  m_store.bind(fileName);
  m_store.writeString(kSettingsSection, kKeyVersion, kSettingsVersion);
  for (const engine::OptionRow& row : engine::kOptionTable) {
    switch (row.type) {
      case OptionType::Flag:
        m_store.writeBool(kSettingsSection, row.key, m_options.*row.flag);
        break;
      case OptionType::Amount:
        m_store.writeInteger(kSettingsSection, row.key, m_options.*row.amount);
        break;
      case OptionType::Conversion:
        // The user's choice, not the algorithm it resolves to, so that kSystemChoice keeps
        // following the system.
        m_store.writeString(kSettingsSection, row.key, m_options.OptFtConversion());
        break;
      case OptionType::Language:
        if (language == LanguageKey::Included) {
          m_store.writeString(kSettingsSection, row.key, m_options.OptLanguage);
        }
        break;
      case OptionType::Text:
        m_store.writeString(kSettingsSection, row.key, m_options.*row.text);
        break;
    }
  }
  // The folders belong to this installation, as the language does: a settings file of the
  // user's own carries none.
  m_store.deleteSection(kFoldersSection);
  if (language == LanguageKey::Included) {
    for (std::size_t i = 0; i < kDialogFolderCount; ++i) {
      if (!m_lastFolders[i].empty()) {
        m_store.writeString(kFoldersSection, kDialogFolderKeys[i], m_lastFolders[i]);
      }
    }
  }
  return m_store.save(m_fs);
}

void Settings::setLastFolder(DialogFolder kind, std::string folder) {
  if (keepsAsValue(folder)) m_lastFolders[static_cast<std::size_t>(kind)] = std::move(folder);
}

void Settings::InitSettingsNow() { InitSettingsNow(DefaultSettingsPath(m_fs)); }

void Settings::InitSettingsNow(std::string defaultPath) {
  m_defaultPath = std::move(defaultPath);
  // Whatever the file holds, the start goes on with what could be read.
  static_cast<void>(ReadSettingsFile(m_defaultPath, LanguageKey::Included));
  platform::Attributes attributes;
  const bool writable = !m_defaultPath.empty() && m_fs.isFile(m_defaultPath) &&
                        m_fs.readAttributes(m_defaultPath, attributes) && !attributes.readOnly();
  m_autoSave = writable && m_store.readBool(kSettingsSection, kKeySaveSettings, true);
  m_store.deleteKey(kSettingsSection, kKeySaveSettings);
}

bool Settings::SaveOnExit() {
  if (!m_autoSave) return true;
  if (const std::string folder = parentFolder(m_defaultPath);
      !folder.empty() && !m_fs.createDirectories(folder)) {
    return false;
  }
  return WriteSettingsFile(m_defaultPath, LanguageKey::Included);
}

bool Settings::DeleteDefaultSettingsFile() {
  m_store.deleteKey(kSettingsSection, kKeySaveSettings);
  if (m_defaultPath.empty() || !m_fs.exists(m_defaultPath)) return true;
  return m_fs.deleteFile(m_defaultPath);
}

}  // namespace tavik::settings
