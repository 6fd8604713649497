#include "settings/SettingsLocation.h"

#include "platform/ProgramLocation.h"
#include "settings/SettingsKeys.h"

namespace tavik::settings {
namespace {

std::string join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::string DefaultSettingsPath(platform::FileSystem& fs, const std::string& programDir,
                                const std::string& configDir) {
  if (!programDir.empty()) {
    std::string portable = join(programDir, kSettingsFileName);
    if (fs.isFile(portable) || configDir.empty()) return portable;
  }
  if (configDir.empty()) return {};
  return join(join(configDir, "Tavik"), kSettingsFileName);
}

std::string DefaultSettingsPath(platform::FileSystem& fs) {
  return DefaultSettingsPath(fs, platform::ProgramDirectory(), platform::UserConfigDirectory());
}

std::string WithIniExtension(std::string_view fileName) {
  const auto slash = fileName.find_last_of('/');
  const auto dot = fileName.find_last_of('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    fileName = fileName.substr(0, dot);
  }
  return std::string(fileName) + ".ini";
}

}  // namespace tavik::settings
