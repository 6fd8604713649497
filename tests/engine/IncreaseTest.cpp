#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Increase.h"

namespace tavik::engine {
namespace {

DateTimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return *encodeDateTime(y, mo, d, h, mi, s, ms);
}

// The value to the millisecond, or "none" outside the calendar.
std::string shown(DateTimeValue value) {
  const auto t = decodeDateTime(value);
  if (!t) return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t->year, t->month, t->day,
                t->hour, t->minute, t->second, t->millisecond);
  return text;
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

TEST(IncreaseDateTime, MovesByWhatItSaysAcross1899AndKeepsTheTimeOfDay) {
  struct Case {
    const char* what;
    IncreaseAmounts amounts;
    DateTimeValue from;
    const char* to;
  };
  const Case cases[] = {
      {"two days back over the boundary",
       {0, 0, 0, -2, 0},
       at(1899, 12, 31, 2, 30),
       "1899-12-29 02:30:00.000"},
      {"two days forward over it",
       {0, 0, 0, 2, 0},
       at(1899, 12, 29, 2, 30),
       "1899-12-31 02:30:00.000"},
      {"hours back from the first day",
       {0, 0, -3, 0, 0},
       at(1899, 12, 30, 2, 30),
       "1899-12-29 23:30:00.000"},
      {"a minute past the boundary's midnight",
       {0, 1, 0, 0, 0},
       at(1899, 12, 29, 23, 59, 30),
       "1899-12-30 00:00:30.000"},
      {"seconds back before midnight",
       {-30, 0, 0, 0, 0},
       at(1899, 12, 30, 0, 0, 10),
       "1899-12-29 23:59:40.000"},
      {"a millisecond before midnight, a day on",
       {0, 0, 0, 1, 0},
       at(1899, 12, 28, 23, 59, 59, 999),
       "1899-12-29 23:59:59.999"},
      {"a day on in 1850", {0, 0, 0, 1, 0}, at(1850, 1, 1, 14, 33, 39), "1850-01-02 14:33:39.000"},
      {"hours back in 1850", {0, 0, -25, 0, 0}, at(1850, 1, 2, 1), "1850-01-01 00:00:00.000"},
      {"a century of years from 1850",
       {0, 0, 0, 0, 100},
       at(1850, 1, 1, 14, 33, 39),
       "1950-01-01 14:33:39.000"},
      {"years back over the boundary",
       {0, 0, 0, 0, -1},
       at(1900, 2, 28, 23, 59, 59, 999),
       "1899-02-28 23:59:59.999"},
      {"a day on from the first day there is",
       {0, 0, 0, 1, 0},
       at(1, 1, 1, 2, 30),
       "0001-01-02 02:30:00.000"},
      {"a second before the first day there is", {-1, 0, 0, 0, 0}, at(1, 1, 1), "none"},
      {"a second after the last", {1, 0, 0, 0, 0}, at(9999, 12, 31, 23, 59, 59), "none"},
      {"a day back from the last",
       {0, 0, 0, -1, 0},
       at(9999, 12, 31, 23, 59, 59, 999),
       "9999-12-30 23:59:59.999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(IncreaseDateTime(c.amounts, c.from)), c.to);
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
