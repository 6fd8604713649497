// JPEG markers: the byte that follows the 0xFF prefix of every marker, as every reader and writer
// of JPEG sections compares and writes them.
#pragma once

#include <array>
#include <cstdint>

namespace tavik::media::jpeg {

inline constexpr std::uint8_t kPrefix = 0xFF;
inline constexpr std::uint8_t kStuffed = 0x00;  // behind a 0xFF that is data, not a marker
inline constexpr std::uint8_t kTem = 0x01;
inline constexpr std::uint8_t kRst0 = 0xD0;
inline constexpr std::uint8_t kRst7 = 0xD7;
inline constexpr std::uint8_t kSoi = 0xD8;
inline constexpr std::uint8_t kEoi = 0xD9;
inline constexpr std::uint8_t kSos = 0xDA;
inline constexpr std::uint8_t kApp0 = 0xE0;
inline constexpr std::uint8_t kApp1 = 0xE1;
inline constexpr std::uint8_t kApp13 = 0xED;
inline constexpr std::uint8_t kCom = 0xFE;

// The first two bytes of every JPEG stream.
inline constexpr std::array<std::uint8_t, 2> kStart = {kPrefix, kSoi};

// Whether a marker stands alone, without a length field behind it.
constexpr bool standsAlone(std::uint8_t code) {
  return code == kStuffed || code == kTem || (code >= kRst0 && code <= kRst7);
}

}  // namespace tavik::media::jpeg
