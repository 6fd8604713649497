/*
 * Reads the messages locale from the environment. An empty variable counts as unset, so the search
 * moves on.
 */
#include "platform/UserLanguage.h"

#include <cstdlib>

namespace tavik::platform {

std::string SystemLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace tavik::platform
