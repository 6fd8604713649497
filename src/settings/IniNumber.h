// The number rule of settings values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavik::settings {

// Reads `text` as a whole 32-bit number: an optional sign, then decimal digits, or hexadecimal
// digits after "$", "0x" or "0X". Hexadecimal values fill all 32 bits ("$FFFFFFFF" is -1).
// Nullopt when the text is not entirely such a number or the value does not fit.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace tavik::settings
