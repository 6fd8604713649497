// The catalogues built into the program.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavik::i18n {

// The bytes of the catalogue built in under `relativePath` (as CataloguePaths gives it), nullopt
// when there is none. The program carries one: "locale/de/LC_MESSAGES/default.mo".
std::optional<std::span<const std::uint8_t>> EmbeddedCatalogue(std::string_view relativePath);

// The German catalogue, compiled from locale/de/LC_MESSAGES/default.po at build time.
std::span<const std::uint8_t> GermanCatalogueBytes();

}  // namespace tavik::i18n
