// The user's language on a POSIX system: the locale variables, else the "C" locale.
#include <gtest/gtest.h>

#include "platform/UserLanguage.h"
#include "support/ScopedEnv.h"

namespace tavik::platform {
namespace {

using testing::ScopedEnv;

TEST(UserLanguage, LcAllWinsOverLcMessagesAndWithNeitherItIsC) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* language;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR", "de_DE.UTF-8"},
      {"", "fr_FR", "fr_FR"},
      {nullptr, "", "C"},
      {nullptr, nullptr, "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const ScopedEnv lcAll("LC_ALL", c.lcAll);
    const ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
    EXPECT_EQ(SystemLanguage(), c.language);
  }
}

}  // namespace
}  // namespace tavik::platform
