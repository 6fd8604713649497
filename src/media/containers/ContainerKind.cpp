#include "media/containers/ContainerKind.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "bytes/ByteReader.h"

namespace tavik::media {
namespace {

bool hasAt(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::string_view text) {
  const auto run = bytes::ByteReader(bytes).upTo(offset, text.size());
  return run.size() == text.size() && std::ranges::equal(run, text, [](std::uint8_t b, char c) {
           return b == static_cast<std::uint8_t>(c);
         });
}

struct BrandKind {
  std::string_view brand;
  ContainerKind kind;
};

// Specific brands before the general image brands, which say no more than "an image in HEIF
// boxes".
constexpr std::array kBrands = {
    BrandKind{"crx ", ContainerKind::Cr3},  BrandKind{"avif", ContainerKind::Avif},
    BrandKind{"avis", ContainerKind::Avif}, BrandKind{"heic", ContainerKind::Heic},
    BrandKind{"heix", ContainerKind::Heic}, BrandKind{"heim", ContainerKind::Heic},
    BrandKind{"heis", ContainerKind::Heic}, BrandKind{"hevc", ContainerKind::Heic},
    BrandKind{"hevx", ContainerKind::Heic}, BrandKind{"hevm", ContainerKind::Heic},
    BrandKind{"hevs", ContainerKind::Heic}, BrandKind{"mif1", ContainerKind::Heif},
    BrandKind{"mif2", ContainerKind::Heif}, BrandKind{"msf1", ContainerKind::Heif},
};

ContainerKind brandKind(std::span<const std::uint8_t> brand) {
  const auto it =
      std::ranges::find_if(kBrands, [&](const BrandKind& b) { return hasAt(brand, 0, b.brand); });
  return it == kBrands.end() ? ContainerKind::Unknown : it->kind;
}

// The file type box: size, "ftyp", major brand, minor version, compatible brands to its end.
ContainerKind fileTypeKind(std::span<const std::uint8_t> first) {
  bytes::ByteReader r(first);
  std::uint64_t size = r.u32(0);
  std::uint64_t major = 8;
  if (size == 1) {
    size = r.u64(8);
    major = 16;
  } else if (size == 0) {
    size = first.size();
  }
  if (r.failed() || size < major + 8) return ContainerKind::Unknown;
  const std::uint64_t end = std::min<std::uint64_t>(size, first.size());
  const ContainerKind majorKind = brandKind(bytes::ByteReader(first).upTo(major, 4));
  if (majorKind != ContainerKind::Unknown && majorKind != ContainerKind::Heif) return majorKind;
  for (const BrandKind& b : kBrands) {
    for (std::uint64_t at = major + 8; bytes::fits(end, at, 4); at += 4) {
      if (hasAt(first, at, b.brand)) return b.kind;
    }
  }
  return majorKind;
}

}  // namespace

ContainerKind detectContainer(std::span<const std::uint8_t> first) {
  using namespace std::string_view_literals;
  if (hasAt(first, 0, "\xFF\xD8"sv)) return ContainerKind::Jpeg;
  if (hasAt(first, 0, "\x89PNG\r\n\x1A\n"sv)) return ContainerKind::Png;
  if (hasAt(first, 0, "FUJIFILMCCD-RAW "sv)) return ContainerKind::Raf;
  if (hasAt(first, 0, "RIFF"sv) && hasAt(first, 8, "WEBP"sv)) return ContainerKind::WebP;
  if (hasAt(first, 4, "ftyp"sv)) return fileTypeKind(first);
  if (hasAt(first, 0, "II*\0"sv) || hasAt(first, 0, "MM\0*"sv)) return ContainerKind::Tiff;
  if (hasAt(first, 0, "II+\0"sv) || hasAt(first, 0, "MM\0+"sv)) return ContainerKind::BigTiff;
  if (hasAt(first, 0, "IIRO"sv) || hasAt(first, 0, "IIRS"sv) || hasAt(first, 0, "MMOR"sv)) {
    return ContainerKind::Orf;
  }
  if (hasAt(first, 0, "IIU\0"sv)) return ContainerKind::Rw2;
  return ContainerKind::Unknown;
}

}  // namespace tavik::media
