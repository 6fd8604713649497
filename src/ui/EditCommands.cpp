#include "ui/EditCommands.h"

#include "i18n/Tr.h"

namespace tavik::ui {

std::string CsvTargetName(platform::FileSystem& fs, const std::string& chosen) {
  if (fs.exists(chosen)) return chosen;
  const std::size_t slash = chosen.find_last_of('/');
  const std::size_t dot = chosen.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? chosen.substr(0, dot) : chosen) + ".csv";
}

std::string UnexpectedErrorText(std::string_view detail) {
  // The catalogue's own words, so the message needs no text of its own in any language.
  std::string text = i18n::tr("Process cancelled.");
  if (!detail.empty()) text.append("\r\n").append(detail);
  return text;
}

}  // namespace tavik::ui
