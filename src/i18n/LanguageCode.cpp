#include "i18n/LanguageCode.h"

#include <cstdlib>

#include "platform/UserLanguage.h"

namespace tavik::i18n {
namespace {

std::string cataloguePath(std::string_view folder) {
  return "locale/" + std::string(folder) + "/LC_MESSAGES/default.mo";
}

}  // namespace

std::string SystemLanguageCode(std::string_view lang, std::string_view systemLanguage) {
  const std::string_view name = lang.empty() ? systemLanguage : lang;
  return std::string(name.substr(0, name.find('.')));
}

std::string SystemLanguageCode() {
  const char* lang = std::getenv("LANG");
  return SystemLanguageCode(lang != nullptr ? lang : "", platform::SystemLanguage());
}

std::vector<std::string> CataloguePaths(std::string_view code) {
  std::vector<std::string> paths{cataloguePath(code)};
  if (code.size() > 2) paths.push_back(cataloguePath(code.substr(0, 2)));
  return paths;
}

}  // namespace tavik::i18n
