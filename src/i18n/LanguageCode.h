// Language codes and where the catalogue of a code is found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavik::i18n {

// The code of the system's language: `lang` (the LANG variable) when it is not empty, else
// `systemLanguage`; in either case cut at the first "." ("de_DE.UTF-8" gives "de_DE").
std::string SystemLanguageCode(std::string_view lang, std::string_view systemLanguage);
// The same for this process, from its environment and the operating system.
std::string SystemLanguageCode();

// The catalogue paths for a code, relative to the program's folder, in the order they are
// tried: "locale/<code>/LC_MESSAGES/default.mo", then the same with the first two letters of
// the code (left out when that is the code itself).
std::vector<std::string> CataloguePaths(std::string_view code);

}  // namespace tavik::i18n
