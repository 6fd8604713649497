// The increase fields as the user types them: whole numbers, then the carries between units.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/IncreaseInput.h"

namespace tavik::engine {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(ReadWholeNumber, ReadsWhatTheFieldHolds) {
  struct Case {
    const char* what;
    std::string_view text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"blanks only", "   ", 0},
      {"plus", "+3", 3},
      {"minus", "-42", -42},
      {"leading blanks", "  -8", -8},
      {"trailing blank drops the sign", "-8 ", 8},
      {"digits then letters", "12a", 12},
      {"minus counts only for a whole number", "-5x", 5},
      {"letter first", "a12", 0},
      {"dollar hex", "$ff", 255},
      {"x hex", "x10", 16},
      {"0X hex", "0X1a", 26},
      {"negative hex", "-$10", -16},
      {"hex prefix alone", "0x", 0},
      {"largest", "2147483647", kMax},
      {"smallest", "-2147483648", kMin},
      {"too large stops before the digit", "21474836470", 2147483647},
      {"far too large", "99999999999", 999999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadWholeNumber(c.text), c.value);
  }
}

TEST(NormaliseIncrease, CarriesAreExactAndStopAtThe32BitLimit) {
  EXPECT_EQ(NormaliseIncrease(kMax, kMax, 0, 0, 0), (IncreaseAmounts{7, 21, 5, 1'516'163, 0}));
  const IncreaseAmounts capped = NormaliseIncrease(0, 0, 48, kMax, 0);
  EXPECT_EQ(capped.Days, kMax);
  EXPECT_EQ(capped.Hours, 0);
}

}  // namespace
}  // namespace tavik::engine
