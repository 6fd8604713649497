// The bounds on what one file can make the container layer read or hold. Real files stay far
// below them; crafted ones end with a status instead of costing time or memory out of proportion.
#pragma once

#include <cstdint>

namespace tavik::media {

// Box headers read from one file of ISO boxes (HEIF, AVIF, CR3, QuickTime and MP4 movies), all
// levels together; real movies need a few hundred.
inline constexpr std::uint64_t kMaxBoxesRead = 10'000;
// Chunk headers read from the file (PNG, WebP). PNG writers cut the image data into chunks of
// 8 KiB and more, so this still walks PNG files of several hundred megabytes.
inline constexpr std::uint64_t kMaxChunks = 100'000;
// The item information and item location boxes of HEIF are read whole, up to this size.
inline constexpr std::uint64_t kMaxItemBoxBytes = 1u << 20;
// Extents of the EXIF item looked at.
inline constexpr std::uint64_t kMaxItemExtents = 64;
// EXIF bytes held in memory: the data of a PNG `eXIf` chunk (for its CRC) and the bytes of a raw
// profile.
inline constexpr std::uint64_t kMaxExifBytes = 4u << 20;
// The most bytes of one TIFF structure held (a JPEG's EXIF section holds at most 64 KiB); of a
// TIFF file, its pieces together.
inline constexpr std::uint64_t kMaxExifStructureBytes = 4u << 20;
// What is read at a directory of a TIFF file that is not read yet: its table, and the values
// writers put right behind it.
inline constexpr std::uint64_t kTiffWindowBytes = 16u << 10;
// An XMP packet held in memory: the data of a PNG `iTXt` chunk read whole for its CRC.
inline constexpr std::uint64_t kMaxXmpBytes = 4u << 20;
// The data of a PNG raw profile chunk, and its text after inflating: two hex digits a byte,
// line ends, and the lines before the hex digits.
inline constexpr std::uint64_t kMaxProfileTextBytes = 2 * kMaxExifBytes + (64u << 10);

}  // namespace tavik::media
