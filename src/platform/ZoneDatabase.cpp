#include "platform/ZoneDatabase.h"

#include <cstdlib>

namespace tavik::platform {

std::string zoneDatabaseFolder() {
  const char* tzdir = std::getenv("TZDIR");
  std::string folder = tzdir != nullptr && *tzdir != '\0' ? tzdir : "/usr/share/zoneinfo";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace tavik::platform
