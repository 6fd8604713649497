#include <gtest/gtest.h>

#include "engine/DateTimeValue.h"

namespace tavik::engine {
namespace {

TEST(DateTimeValue, EncodesDaysFrom1899WithTheTimeSubtractedBeforeIt) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    double value;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0, 0.0},   {1899, 12, 31, 12, 0, 0, 0, 1.5},
      {1899, 12, 29, 6, 0, 0, 0, -1.25}, {1899, 12, 28, 18, 0, 0, 0, -2.75},
      {2000, 1, 1, 0, 0, 0, 0, 36526.0}, {2010, 5, 1, 10, 0, 0, 0, 40299.0 + 10.0 / 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto v = encodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, c.value);
    const auto t = decodeDateTime(c.value);
    ASSERT_TRUE(t);
    EXPECT_EQ((BrokenDownTime{c.y, c.mo, t->dayOfWeek, c.d, c.h, c.mi, c.s, c.ms}), *t);
  }
}

TEST(DateTimeValue, RoundsToTheMillisecondWithCarryIntoTheNextDay) {
  const double almostMidnight = *encodeDateTime(2020, 12, 31) + (86'399'999.6 / 86'400'000.0);
  const auto t = decodeDateTime(almostMidnight);
  ASSERT_TRUE(t);
  EXPECT_EQ((BrokenDownTime{2021, 1, 5, 1, 0, 0, 0, 0}), *t);  // a Friday
  EXPECT_EQ(formatDisplayDateTime(*encodeDateTime(2021, 3, 4, 5, 6, 7, 999)),
            "04.03.2021 05:06:07");
}

TEST(DateTimeValue, FormatsForDisplayAndCsv) {
  const double v = *encodeDateTime(2003, 8, 6, 18, 4, 34);
  EXPECT_EQ(formatDisplayDateTime(v), "06.08.2003 18:04:34");
  EXPECT_EQ(formatCsvDateTime(v), "20030806180434");
  EXPECT_EQ(formatDisplayDateTime(1e9), "");
}

TEST(DateTimeValue, RejectsImpossibleDates) {
  EXPECT_FALSE(encodeDateTime(2021, 2, 29));
  EXPECT_FALSE(encodeDateTime(2021, 13, 1));
  EXPECT_FALSE(encodeDateTime(0, 1, 1));
  EXPECT_FALSE(encodeDateTime(2021, 1, 1, 24));
  EXPECT_TRUE(encodeDateTime(2020, 2, 29));
}

}  // namespace
}  // namespace tavik::engine
