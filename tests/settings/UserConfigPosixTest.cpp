// Where the user's configuration lives on a POSIX system: the XDG base directory rules.
#include <gtest/gtest.h>

#include "platform/ProgramLocation.h"
#include "support/ScopedEnv.h"

namespace tavik::settings {
namespace {

using testing::ScopedEnv;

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

}  // namespace
}  // namespace tavik::settings
