// The 8-byte header that begins every TIFF structure: byte order, magic number and the offset of
// the first directory. Raw formats built on TIFF put their own number where TIFF has 42.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "bytes/ByteReader.h"

namespace tavik::media {

inline constexpr std::size_t kTiffHeaderBytes = 8;

// "Exif\0\0", the identifier of a JPEG's EXIF section, which some writers put before the TIFF
// header in other containers too.
inline constexpr std::array<std::uint8_t, 6> kExifPrefix = {'E', 'x', 'i', 'f', 0, 0};

// Whether `bytes` begin with kExifPrefix.
bool hasExifPrefix(std::span<const std::uint8_t> bytes);

enum class TiffMagic {
  Standard,   // 42
  Olympus,    // "RO" or "RS" in Intel order, "OR" in Motorola order (ORF raw files)
  Panasonic,  // 0x55 in Intel order (RW2 raw files)
};

struct TiffHeader {
  bytes::ByteOrder order = bytes::ByteOrder::Little;
  TiffMagic magic = TiffMagic::Standard;
  std::uint32_t firstDirectoryOffset = 0;  // from the header's first byte

  friend bool operator==(const TiffHeader&, const TiffHeader&) = default;
};

// The header `bytes` begin with; nullopt when they are fewer than kTiffHeaderBytes or begin with
// no byte-order mark and magic number of the kinds above.
std::optional<TiffHeader> readTiffHeader(std::span<const std::uint8_t> bytes);

}  // namespace tavik::media
