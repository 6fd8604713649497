#include "settings/Settings.h"

#include "engine/OptionTable.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"

namespace tavik::settings {
namespace {

using engine::OptionType;

std::string parentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool Settings::ReadSettingsFile(const std::string& fileName, bool withLanguage) {
  m_store.load(m_fs, fileName);
  const bool exists = !fileName.empty() && m_fs.isFile(fileName);
  const bool result = !(exists && !m_store.hasSection(kSettingsSection));

  m_lastReadVersion = m_store.readString(kSettingsSection, kKeyVersion, "");
  for (const engine::OptionRow& row : engine::kOptionTable) {
    switch (row.type) {
      case OptionType::Flag:
        m_options.*row.flag = m_store.readBool(kSettingsSection, row.key, row.fallback);
        break;
      case OptionType::Amount:
        m_options.*row.amount = m_store.readInteger(kSettingsSection, row.key, row.amountFallback);
        break;
      case OptionType::Conversion:
        m_options.SetFtConversion(
            m_store.readString(kSettingsSection, row.key, engine::kSystemChoice));
        break;
      case OptionType::Language:
        if (withLanguage) {
          m_options.OptLanguage =
              m_store.readString(kSettingsSection, row.key, engine::kSystemChoice);
        }
        break;
      case OptionType::Text:
        m_options.*row.text = m_store.readString(kSettingsSection, row.key, "");
        break;
    }
  }
  // A file written by hand may pair the file-name source with what it excludes.
  if (m_options.NameSource()) m_options.SelectNameSource();
  // Targets that follow the source are the source, whatever their own keys say.
  if (m_options.OptTarget_Source) m_options.SetTargets(m_options.SourceFlags());
  return result;
}

bool Settings::WriteSettingsFile(const std::string& fileName, bool withLanguage) {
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
        if (withLanguage) m_store.writeString(kSettingsSection, row.key, m_options.OptLanguage);
        break;
      case OptionType::Text:
        m_store.writeString(kSettingsSection, row.key, m_options.*row.text);
        break;
    }
  }
  return m_store.save(m_fs);
}

void Settings::InitSettingsNow() { InitSettingsNow(DefaultSettingsPath(m_fs)); }

void Settings::InitSettingsNow(std::string defaultPath) {
  m_defaultPath = std::move(defaultPath);
  ReadSettingsFile(m_defaultPath, true);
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
  return WriteSettingsFile(m_defaultPath, true);
}

bool Settings::DeleteDefaultSettingsFile() {
  m_store.deleteKey(kSettingsSection, kKeySaveSettings);
  if (m_defaultPath.empty() || !m_fs.exists(m_defaultPath)) return true;
  return m_fs.deleteFile(m_defaultPath);
}

}  // namespace tavik::settings
