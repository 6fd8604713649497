#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Environment.h"
#include "platform/MemoryFileSystem.h"
#include "platform/ProgramLocation.h"
#include "settings/SettingsLocation.h"

namespace tavik::settings {
namespace {

TEST(SettingsLocation, APortableFileNextToTheProgramWinsOverTheUserConfiguration) {
  platform::MemoryFileSystem fs;
  fs.addDirectory("/opt/tavik");
  EXPECT_EQ(DefaultSettingsPath(fs, "/opt/tavik", "/home/user/.config"),
            "/home/user/.config/Tavik/Tavik.ini");
  fs.addFile("/opt/tavik/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "/opt/tavik", "/home/user/.config"), "/opt/tavik/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "", "/home/user/.config"),
            "/home/user/.config/Tavik/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "/usr/bin", ""), "/usr/bin/Tavik.ini");
  EXPECT_EQ(DefaultSettingsPath(fs, "", ""), "");
}

TEST(SettingsLocation, SavedSettingsFilesEndInIni) {
  const struct {
    const char* chosen;
    const char* saved;
  } cases[] = {
      {"/home/user/backup.txt", "/home/user/backup.ini"},
      {"/home/user/backup", "/home/user/backup.ini"},
      {"/home/user/backup.ini", "/home/user/backup.ini"},
      {"/home/user/my.settings.cfg", "/home/user/my.settings.ini"},
      {"/home/user.d/backup", "/home/user.d/backup.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(WithIniExtension(c.chosen), c.saved);
  }
}

// Sets an environment variable for one scope and puts the former value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) {
      platform::setEnvironment(name, value, platform::Overwrite::Yes);
    } else {
      platform::unsetEnvironment(name);
    }
  }
  ~ScopedEnv() {
    if (m_old) {
      platform::setEnvironment(m_name, m_old->c_str(), platform::Overwrite::Yes);
    } else {
      platform::unsetEnvironment(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(SettingsLocation, TheUserConfigurationFollowsXdgConfigHomeElseTheHomeFolder) {
  ScopedEnv home("HOME", "/home/user");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/data/cfg/");
    EXPECT_EQ(platform::UserConfigDirectory(), "/data/cfg");
  }
  for (const char* ignored : {"", "relative/cfg"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(platform::UserConfigDirectory(), "/home/user/.config") << ignored;
  }
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(platform::UserConfigDirectory(), "/home/user/.config");
}

TEST(SettingsLocation, TheProgramDirectoryHoldsTheRunningProgram) {
  const std::string dir = platform::ProgramDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(std::filesystem::exists(dir + "/settings_tests"));
}

}  // namespace
}  // namespace tavik::settings
