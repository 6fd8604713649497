#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "settings/IniNumber.h"

namespace tavik::settings {
namespace {

TEST(IniNumber, ReadsWholeDecimalAndHexadecimalNumbersOnly) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const struct {
    const char* text;
    std::optional<std::int32_t> expected;
  } cases[] = {
      {"0", 0},
      {"2", 2},
      {"-1", -1},
      {"+7", 7},
      {"007", 7},
      {"0x0", 0},
      {"0X1f", 31},
      {"$10", 16},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"0x7fffffff", kMax},
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"0x100000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"yes", std::nullopt},
      {"1a", std::nullopt},
      {"1.5", std::nullopt},
      {"1 2", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"0x-1", std::nullopt},
      {"--1", std::nullopt},
      {"$g", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt32(c.text), c.expected);
  }
}

}  // namespace
}  // namespace tavik::settings
