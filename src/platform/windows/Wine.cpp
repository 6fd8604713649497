#include "platform/Wine.h"

#include <windows.h>

namespace tavik::platform {

bool runningUnderWine() {
  // Wine's ntdll has a call of its own that Windows' has not.
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace tavik::platform
