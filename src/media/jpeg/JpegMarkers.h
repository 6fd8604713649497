// JPEG markers: the byte that follows the 0xFF prefix of every marker, as the readers of JPEG
// sections compare them.
#pragma once

#include <cstdint>

namespace tavik::media::jpeg {

inline constexpr std::uint8_t kPrefix = 0xFF;
inline constexpr std::uint8_t kTem = 0x01;
inline constexpr std::uint8_t kRst0 = 0xD0;
inline constexpr std::uint8_t kRst7 = 0xD7;
inline constexpr std::uint8_t kSoi = 0xD8;
inline constexpr std::uint8_t kEoi = 0xD9;
inline constexpr std::uint8_t kSos = 0xDA;
inline constexpr std::uint8_t kApp1 = 0xE1;

}  // namespace tavik::media::jpeg
