#include "i18n/EmbeddedCatalogues.h"

namespace tavik::i18n {

std::optional<std::span<const std::uint8_t>> EmbeddedCatalogue(std::string_view relativePath) {
  if (relativePath == "locale/de/LC_MESSAGES/default.mo") return GermanCatalogueBytes();
  return std::nullopt;
}

}  // namespace tavik::i18n
