#include "media/containers/ContainerKind.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "bytes/ByteReader.h"
#include "media/containers/BoxHeader.h"
#include "media/containers/Brands.h"
#include "media/containers/FourCc.h"
#include "media/jpeg/JpegMarkers.h"

namespace tavik::media {
namespace {

bool hasAt(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::string_view text) {
  const auto run = bytes::ByteReader(bytes).upTo(offset, text.size());
  return run.size() == text.size() && std::ranges::equal(run, text, [](std::uint8_t b, char c) {
           return b == static_cast<std::uint8_t>(c);
         });
}

// The boxes a movie file may begin with besides its file type box.
constexpr std::array kMovieFirstBoxes = {fourCc("moov"), fourCc("mdat"), fourCc("wide"),
                                         fourCc("free"), fourCc("skip"), fourCc("pnot")};
// A movie's file type box holds its major brand and minor version, and a list of brands far below
// the maximum.
constexpr std::uint64_t kMinMovieFileTypeBytes = 16;
constexpr std::uint64_t kMaxMovieFileTypeBytes = 4096;

// What a file type box says the file holds: the container of a still image, Unknown for a movie,
// nullopt when the box is too short for a brand.
std::optional<ContainerKind> fileTypeKind(std::span<const std::uint8_t> first) {
  bytes::ByteReader r(first);
  std::uint64_t size = r.u32(0);
  std::uint64_t major = 8;
  if (size == 1) {
    size = r.u64(8);
    major = 16;
  } else if (size == 0) {
    size = first.size();
  }
  if (r.failed() || size < major + 8) return std::nullopt;
  const Brand* majorBrand = findBrand(bytes::ByteReader(first).upTo(major, 4));
  if (majorBrand != nullptr && majorBrand->holds == BrandHolds::Movie)
    return ContainerKind::Unknown;
  const ContainerKind majorKind =
      majorBrand != nullptr ? majorBrand->container : ContainerKind::Unknown;
  if (majorKind != ContainerKind::Unknown && majorKind != ContainerKind::Heif) return majorKind;
  const std::uint64_t end = std::min<std::uint64_t>(size, first.size());
  for (const Brand& brand : kBrands) {
    if (brand.holds != BrandHolds::StillImage) continue;
    for (std::uint64_t at = major + 8; bytes::fits(end, at, 4); at += 4) {
      if (hasAt(first, at, brand.name)) return brand.container;
    }
  }
  return majorKind;
}

// Whether the first box is one a movie file of `fileSize` bytes may begin with.
bool movieFirstBox(std::span<const std::uint8_t> first, std::uint64_t fileSize) {
  BoxHeader box;
  const auto head = first.first(std::min<std::size_t>(first.size(), kMaxBoxHeaderBytes));
  if (decodeBoxHeader(head, 0, fileSize, fileSize, BoxLevel::Top, NestedSizeZero::Refused, box) !=
      BoxFault::None) {
    return false;
  }
  if (box.type == fourCc("ftyp")) {
    return box.headerSize == kShortBoxHeaderBytes && box.size >= kMinMovieFileTypeBytes &&
           box.size <= kMaxMovieFileTypeBytes;
  }
  return std::ranges::find(kMovieFirstBoxes, box.type) != kMovieFirstBoxes.end();
}

// The photo container of a signature that comes before a file type box is looked for.
ContainerKind leadingSignatureKind(std::span<const std::uint8_t> first) {
  using namespace std::string_view_literals;
  if (std::ranges::equal(bytes::ByteReader(first).upTo(0, jpeg::kStart.size()), jpeg::kStart)) {
    return ContainerKind::Jpeg;
  }
  if (hasAt(first, 0, "\x89PNG\r\n\x1A\n"sv)) return ContainerKind::Png;
  if (hasAt(first, 0, "FUJIFILMCCD-RAW "sv)) return ContainerKind::Raf;
  if (hasAt(first, 0, "RIFF"sv) && hasAt(first, 8, "WEBP"sv)) return ContainerKind::WebP;
  return ContainerKind::Unknown;
}

// The photo container of a TIFF-like signature.
ContainerKind tiffSignatureKind(std::span<const std::uint8_t> first) {
  using namespace std::string_view_literals;
  if (hasAt(first, 0, "II*\0"sv) || hasAt(first, 0, "MM\0*"sv)) return ContainerKind::Tiff;
  if (hasAt(first, 0, "II+\0"sv) || hasAt(first, 0, "MM\0+"sv)) return ContainerKind::BigTiff;
  if (hasAt(first, 0, "IIRO"sv) || hasAt(first, 0, "IIRS"sv) || hasAt(first, 0, "MMOR"sv)) {
    return ContainerKind::Orf;
  }
  if (hasAt(first, 0, "IIU\0"sv)) return ContainerKind::Rw2;
  return ContainerKind::Unknown;
}

constexpr MediaClass photo(ContainerKind kind) { return {MediaKind::Photo, kind}; }
constexpr MediaClass kMovie{MediaKind::Video, ContainerKind::Unknown};

}  // namespace

MediaClass classifyMedia(std::span<const std::uint8_t> first, std::uint64_t fileSize) {
  using namespace std::string_view_literals;
  if (const ContainerKind kind = leadingSignatureKind(first); kind != ContainerKind::Unknown) {
    return photo(kind);
  }
  if (hasAt(first, 4, "ftyp"sv)) {
    const std::optional<ContainerKind> kind = fileTypeKind(first);
    if (kind && *kind != ContainerKind::Unknown) return photo(*kind);
    return kind && movieFirstBox(first, fileSize) ? kMovie : MediaClass{};
  }
  if (const ContainerKind kind = tiffSignatureKind(first); kind != ContainerKind::Unknown) {
    return photo(kind);
  }
  return movieFirstBox(first, fileSize) ? kMovie : MediaClass{};
}

ContainerKind detectContainer(std::span<const std::uint8_t> first) {
  // A movie's first box must fit its file; of a photo's signature nothing depends on the size.
  return classifyMedia(first, UINT64_MAX).container;
}

}  // namespace tavik::media
