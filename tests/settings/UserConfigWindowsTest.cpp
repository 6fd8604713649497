// Where the user's configuration lives on Windows: the roaming application data folder, as the
// system names it (and as it tells the user's programs in APPDATA).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/PathForm.h"
#include "platform/ProgramLocation.h"
#include "support/ScopedEnv.h"

namespace tavik::settings {
namespace {

using testing::ScopedEnv;

TEST(SettingsLocation, TheUserConfigurationIsTheRoamingApplicationDataFolder) {
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr);
  const std::string expected = platform::innerPath(appData);
  EXPECT_EQ(platform::UserConfigDirectory(), expected);
  // The XDG variables of a POSIX shell on Windows do not move it.
  ScopedEnv xdg("XDG_CONFIG_HOME", "C:/data/cfg");
  EXPECT_EQ(platform::UserConfigDirectory(), expected);
}

}  // namespace
}  // namespace tavik::settings
