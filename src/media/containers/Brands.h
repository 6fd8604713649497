// The brands that a file type box (`ftyp`) names, as this system reads them: the brands of still
// images, whose dates are EXIF data in the container the brand names, and those of movies, whose
// dates are the movie's header times and texts. A file of ISO boxes is a still image when its
// major brand is one, or when its major brand is no movie's and a compatible brand is one;
// anything else in ISO boxes is taken for a movie (classifyMedia, ContainerKind.h).
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "media/containers/ContainerKind.h"

namespace tavik::media {

enum class BrandHolds { StillImage, Movie };

struct Brand {
  std::string_view name;  // four characters
  BrandHolds holds = BrandHolds::Movie;
  ContainerKind container = ContainerKind::Unknown;  // of a still image
};

// The specific image brands before the general ones ("mif1", "mif2", "msf1": no more than "an
// image in HEIF boxes"), so that a specific compatible brand wins; then the movies.
inline constexpr std::array kBrands = {
    Brand{"crx ", BrandHolds::StillImage, ContainerKind::Cr3},
    Brand{"avif", BrandHolds::StillImage, ContainerKind::Avif},
    Brand{"avis", BrandHolds::StillImage, ContainerKind::Avif},
    Brand{"heic", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"heix", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"heim", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"heis", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"hevc", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"hevx", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"hevm", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"hevs", BrandHolds::StillImage, ContainerKind::Heic},
    Brand{"mif1", BrandHolds::StillImage, ContainerKind::Heif},
    Brand{"mif2", BrandHolds::StillImage, ContainerKind::Heif},
    Brand{"msf1", BrandHolds::StillImage, ContainerKind::Heif},
    Brand{"qt  ", BrandHolds::Movie},
    Brand{"isom", BrandHolds::Movie},
    Brand{"iso2", BrandHolds::Movie},
    Brand{"iso4", BrandHolds::Movie},
    Brand{"iso5", BrandHolds::Movie},
    Brand{"iso6", BrandHolds::Movie},
    Brand{"mp41", BrandHolds::Movie},
    Brand{"mp42", BrandHolds::Movie},
    Brand{"avc1", BrandHolds::Movie},
    Brand{"M4V ", BrandHolds::Movie},
    Brand{"M4VP", BrandHolds::Movie},
    Brand{"3gp4", BrandHolds::Movie},
    Brand{"3gp5", BrandHolds::Movie},
    Brand{"3gp6", BrandHolds::Movie},
    Brand{"3g2a", BrandHolds::Movie},
    Brand{"mmp4", BrandHolds::Movie},
    Brand{"MSNV", BrandHolds::Movie},
    Brand{"XAVC", BrandHolds::Movie},
};

// The brand whose name the four bytes spell; null for one not listed (or fewer bytes).
const Brand* findBrand(std::span<const std::uint8_t> name);

}  // namespace tavik::media
