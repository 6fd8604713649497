/*
 * Finds a brand by its four bytes through a linear scan of kBrands, whose shape is checked at
 * compile time.
 */
#include "media/containers/Brands.h"

#include <algorithm>

namespace tavik::media {
namespace {

constexpr bool wellFormed() {
  for (std::size_t i = 0; i < kBrands.size(); ++i) {
    const Brand& brand = kBrands[i];
    if (brand.name.size() != 4) return false;
    // Rejects a still image brand with no container, or a movie brand with one.
    if ((brand.holds == BrandHolds::StillImage) == (brand.container == ContainerKind::Unknown)) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kBrands[j].name == brand.name) return false;
    }
  }
  return true;
}
static_assert(wellFormed(), "each brand four characters, once; a container for each image alone");

}  // namespace

const Brand* findBrand(std::span<const std::uint8_t> name) {
  if (name.size() < 4) return nullptr;
  const auto same = [&](const Brand& brand) {
    return std::ranges::equal(name.first(4), brand.name, [](std::uint8_t b, char c) {
      return b == static_cast<std::uint8_t>(c);
    });
  };
  // Names are unique, so the first match is the only one.
  const auto* found = std::ranges::find_if(kBrands, same);
  return found == kBrands.end() ? nullptr : found;
}

}  // namespace tavik::media
