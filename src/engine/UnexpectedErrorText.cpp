#include "engine/UnexpectedErrorText.h"

#include "i18n/Tr.h"

namespace tavik::engine {

std::string UnexpectedErrorText(std::string_view detail) {
  // The catalogue's own words, so the message needs no text of its own in any language.
  std::string text = i18n::tr("Process cancelled.");
  if (!detail.empty()) text.append("\r\n").append(detail);
  return text;
}

}  // namespace tavik::engine
