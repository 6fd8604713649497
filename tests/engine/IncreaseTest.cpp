#include <gtest/gtest.h>

#include <cmath>

#include "engine/Increase.h"

namespace tavik::engine {
namespace {

DateTimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *encodeDateTime(y, mo, d, h, mi, s);
}

TEST(IncreaseDateTime, StepsInOrderThenTheCalendarYears) {
  struct Case {
    const char* what;
    IncreaseAmounts amounts;
    DateTimeValue from, to;
  };
  const Case cases[] = {
      {"a minute", {0, 1, 0, 0, 0}, at(2010, 1, 1, 12), at(2010, 1, 1, 12, 1)},
      {"a day, then a year, across February", {0, 0, 0, 1, 1}, at(2011, 2, 28), at(2012, 3, 1)},
      {"a year from a leap day", {0, 0, 0, 0, 1}, at(2012, 2, 29, 8), at(2013, 2, 28, 8)},
      {"negative seconds", {-30, 0, 0, 0, 0}, at(2010, 1, 1), at(2009, 12, 31, 23, 59, 30)},
      {"every unit at once", {1, 1, 1, 1, -1}, at(2010, 6, 15), at(2009, 6, 16, 1, 1, 1)},
      {"hours over midnight", {0, 0, 25, 0, 0}, at(2010, 1, 1, 23), at(2010, 1, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(formatDisplayDateTime(IncreaseDateTime(c.amounts, c.from)),
              formatDisplayDateTime(c.to));
  }
}

TEST(IncreaseDateTime, ADateBeyondTheCalendarIsNoDate) {
  const DateTimeValue past = IncreaseDateTime({0, 0, 0, 0, 8000}, at(2010, 1, 1));
  EXPECT_TRUE(std::isnan(past));
  EXPECT_FALSE(isWritableDate(past));
  EXPECT_TRUE(std::isnan(IncreaseDateTime({0, 0, 0, 1, 0}, past)));
  EXPECT_TRUE(isWritableDate(0));
}

}  // namespace
}  // namespace tavik::engine
