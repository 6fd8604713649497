// The four characters that name a box or chunk type (ISO boxes, PNG and RIFF chunks), as one
// big-endian number.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavik::media {

constexpr std::uint32_t fourCc(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) value = value << 8 | static_cast<std::uint8_t>(c);
  return value;
}

}  // namespace tavik::media
