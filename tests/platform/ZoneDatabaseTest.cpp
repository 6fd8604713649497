// Where the zone database is looked for: TZDIR when set, the system's own folder otherwise.
#include <gtest/gtest.h>

#include <string>

#include "platform/ZoneDatabase.h"
#include "support/ScopedEnv.h"

namespace tavik::platform {
namespace {

using tavik::testing::ScopedEnv;

TEST(ZoneDatabase, TzdirNamesTheFolder) {
  const ScopedEnv tzdir("TZDIR", "/opt/zones/");
  EXPECT_EQ(zoneDatabaseFolder(), "/opt/zones");
}

TEST(ZoneDatabase, WithoutTzdirTheSystemsZoneinfoFolder) {
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value == nullptr ? "unset" : "empty");
    const ScopedEnv tzdir("TZDIR", value);
    const std::string folder = zoneDatabaseFolder();
    EXPECT_TRUE(folder.ends_with("/zoneinfo")) << folder;
  }
}

}  // namespace
}  // namespace tavik::platform
