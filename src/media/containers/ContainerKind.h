// The container of a photo file, told from its first bytes and never from its name: the first
// step of finding the EXIF data (a TIFF structure) inside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavik::media {

// How many first bytes detectContainer needs at most: a file type box with a few dozen
// compatible brands.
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

// The container whose signature `firstBytes` (the file's first bytes, up to kDetectBytes of them)
// begin with. Of a file type box, a specific major brand (CR3, AVIF, HEVC) decides; else a
// specific compatible brand, in that order; else a general image brand ("mif1", "msf1") makes it
// Heif.
ContainerKind detectContainer(std::span<const std::uint8_t> firstBytes);

}  // namespace tavik::media
