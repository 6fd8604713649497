#include "platform/ProgramLocation.h"

#include <windows.h>
// shlobj.h needs windows.h first.
#include <shlobj.h>

#include <vector>

#include "platform/windows/LongPath.h"

namespace tavik::platform {

std::string ProgramDirectory() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      std::string path = windows::innerPath(std::wstring_view(buffer.data(), n));
      if (path.starts_with("//?/")) path.erase(0, 4);
      const auto slash = path.find_last_of('/');
      if (slash == std::string::npos) return {};
      // A drive's root keeps its separator ("C:/").
      return path.substr(0, slash == 2 && path[1] == ':' ? slash + 1 : slash);
    }
    // The name was cut at the buffer's end: try again with room to spare.
    buffer.resize(buffer.size() * 2);
  }
}

std::string UserConfigDirectory() {
  PWSTR folder = nullptr;
  std::string path;
  if (SUCCEEDED(
          ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder))) {
    path = windows::innerPath(folder);
  }
  ::CoTaskMemFree(folder);
  while (path.size() > 3 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace tavik::platform
