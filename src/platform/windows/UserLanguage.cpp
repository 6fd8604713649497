#include "platform/UserLanguage.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/windows/WideText.h"

namespace tavik::platform {

std::string SystemLanguage() {
  // The variables a POSIX shell on Windows sets win, as they do there.
  for (const char* name : {"LC_ALL", "LC_MESSAGES"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const int n = ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (n <= 1) return "C";
  // "de-DE" as the locale names of the catalogues spell it: "de_DE".
  std::string locale =
      windows::utf8FromWide(std::wstring_view(name, static_cast<std::size_t>(n - 1)));
  std::replace(locale.begin(), locale.end(), '-', '_');
  return locale;
}

}  // namespace tavik::platform
