// The increase amounts as the user types them: each field read as a whole number, then the
// carries between the units.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Options.h"

namespace tavik::engine {

// Reads a field's text as a whole number: blanks before it are skipped, then an optional sign,
// then decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X". A text that is
// not entirely such a number gives the value of the digits before the first character that
// does not fit, without its sign ("12a" reads 12, "-5x" reads 5); a digit that would leave the
// 32-bit range counts as such a character. Anything else reads 0.
std::int32_t ReadWholeNumber(std::string_view text);

// Carries whole minutes out of the seconds, whole hours out of the minutes and whole days out
// of the hours, toward zero (-90 seconds become -1 minute -30 seconds); values of different
// signs are not merged, and days never carry into years. A carry beyond the 32-bit range
// stops at its limit.
IncreaseAmounts NormaliseIncrease(std::int32_t seconds, std::int32_t minutes, std::int32_t hours,
                                  std::int32_t days, std::int32_t years);

}  // namespace tavik::engine
