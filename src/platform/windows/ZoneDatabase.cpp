#include "platform/ZoneDatabase.h"

#include <cstdlib>

#include "platform/ProgramLocation.h"
#include "platform/windows/LongPath.h"

namespace tavik::platform {

std::string zoneDatabaseFolder() {
  // The wide environment, so that a folder named outside the code page arrives whole.
  const wchar_t* tzdir = ::_wgetenv(L"TZDIR");
  std::string folder;
  if (tzdir != nullptr && *tzdir != L'\0') {
    folder = windows::innerPath(tzdir);
  } else {
    const std::string program = ProgramDirectory();
    if (program.empty()) return {};
    folder = program + (program.back() == '/' ? "zoneinfo" : "/zoneinfo");
  }
  // A drive's root keeps its separator ("C:/").
  while (folder.size() > 1 && folder.back() == '/' && !(folder.size() == 3 && folder[1] == ':')) {
    folder.pop_back();
  }
  return folder;
}

}  // namespace tavik::platform
