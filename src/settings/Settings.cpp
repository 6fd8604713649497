#include "settings/Settings.h"

#include <span>

#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"

namespace tavik::settings {
namespace {

void readKeys(const IniDocument& store, std::span<const BoolKey> keys, engine::OptionSet& options) {
  for (const BoolKey& key : keys) {
    options.*key.field = store.readBool(kSettingsSection, key.name, key.fallback);
  }
}

void writeKeys(IniDocument& store, std::span<const BoolKey> keys,
               const engine::OptionSet& options) {
  for (const BoolKey& key : keys) store.writeBool(kSettingsSection, key.name, options.*key.field);
}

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
  readKeys(m_store, kSourceTargetKeys, m_options);
  // Targets that follow the source are the source, whatever their own keys say.
  if (m_options.OptTarget_Source) m_options.SetTargets(m_options.SourceFlags());
  readKeys(m_store, kProcessingKeys, m_options);
  m_options.SetFtConversion(
      m_store.readString(kSettingsSection, kKeyFtConversion, kDefaultFtConversion));
  readKeys(m_store, kToolKeys, m_options);
  std::array<std::int32_t, kIncreaseKeys.size()> amounts{};
  for (std::size_t i = 0; i < kIncreaseKeys.size(); ++i) {
    amounts[i] = m_store.readInteger(kSettingsSection, kIncreaseKeys[i].name, 0);
  }
  m_options.SetIncreaseAmounts(amounts[0], amounts[1], amounts[2], amounts[3], amounts[4]);
  readKeys(m_store, kDirectoryDateKeys, m_options);
  if (withLanguage) {
    m_options.OptLanguage = m_store.readString(kSettingsSection, kKeyLanguage, kDefaultLanguage);
  }
  return result;
}

bool Settings::WriteSettingsFile(const std::string& fileName, bool withLanguage) {
  m_store.bind(fileName);
  m_store.writeString(kSettingsSection, kKeyVersion, kSettingsVersion);
  writeKeys(m_store, kSourceTargetKeys, m_options);
  writeKeys(m_store, kProcessingKeys, m_options);
  // The user's choice, not the algorithm it resolves to, so that "default" keeps following
  // the system.
  m_store.writeString(kSettingsSection, kKeyFtConversion, m_options.OptFtConversion());
  writeKeys(m_store, kToolKeys, m_options);
  for (const IntegerKey& key : kIncreaseKeys) {
    m_store.writeInteger(kSettingsSection, key.name, m_options.*key.field);
  }
  writeKeys(m_store, kDirectoryDateKeys, m_options);
  if (withLanguage) m_store.writeString(kSettingsSection, kKeyLanguage, m_options.OptLanguage);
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
