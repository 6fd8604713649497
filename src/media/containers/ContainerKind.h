// What a file is, told once from its first bytes and never from its name: a photo in one of the
// containers below (the first step of finding its EXIF data), a movie, or neither.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavik::media {

// How many first bytes classifyMedia needs at most: a file type box with a few dozen compatible
// brands.
inline constexpr std::size_t kDetectBytes = 256;

enum class ContainerKind {
  Unknown,  // none of these; also MP4 and QuickTime files, whose file type names no image brand
  Jpeg,     // FF D8
  Tiff,     // "II*\0" or "MM\0*": TIFF and the raw files built on it (DNG, NEF, CR2, ARW, PEF...)
  BigTiff,  // "II+\0" or "MM\0+": 64-bit offsets
  Orf,      // Olympus raw: "IIRO", "IIRS" or "MMOR" where TIFF has its magic number
  Rw2,      // Panasonic raw: "IIU\0"
  Heic,     // file type box with a HEVC image brand ("heic", "heix", ...)
  Heif,     // file type box with only the general image brands ("mif1", "msf1")
  Avif,     // file type box with brand "avif" or "avis"
  Cr3,      // file type box with Canon's brand "crx "
  WebP,     // "RIFF", a size, "WEBP"
  Png,      // the PNG signature
  Raf,      // "FUJIFILMCCD-RAW "
};

enum class MediaKind {
  Unknown,  // neither a photo nor a movie known here
  Photo,    // its dates are EXIF data in `container`
  Video,    // a QuickTime or ISO base media movie (MOV, MP4, M4V, 3GP): its dates are in its boxes
};

struct MediaClass {
  MediaKind media = MediaKind::Unknown;
  ContainerKind container = ContainerKind::Unknown;  // of a photo
};

// The one decision between photo and movie, from `firstBytes` (the file's first bytes, up to
// kDetectBytes of them) of a file of `fileSize` bytes. The signatures of the photo containers
// come first. A file type box is read through the brand table (Brands.h): a still image brand
// as major brand decides, a movie brand as major brand makes a movie; else a still image brand
// among the compatible ones (a specific one before a general one) makes a photo, and any other
// file type box a movie. A movie's file type box has a 32-bit size of 16 to 4,096 bytes that
// fits the file; a movie may also begin with `moov`, `mdat`, `wide`, `free`, `skip` or `pnot`
// whose size fits the file.
MediaClass classifyMedia(std::span<const std::uint8_t> firstBytes, std::uint64_t fileSize);

// The photo container `firstBytes` begin with, as classifyMedia tells it; Unknown for a movie.
ContainerKind detectContainer(std::span<const std::uint8_t> firstBytes);

}  // namespace tavik::media
