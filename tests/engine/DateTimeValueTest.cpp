#include <gtest/gtest.h>

#include <cmath>

#include "engine/DateTimeValue.h"

namespace tavik::engine {
namespace {

constexpr auto kMsPerDayAsDouble = static_cast<double>(kMsPerDay);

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

// Days around 1899-12-30 and at the ends of the calendar, each at times of day that show a
// time running the wrong way or carrying into another day.
TEST(DateTimeValue, EveryDayKeepsItsTimeOfDayOnBothSidesOf1899) {
  struct Day {
    int y, mo, d;
  };
  const Day days[] = {{1, 1, 1},      {1850, 1, 1},   {1899, 12, 29},
                      {1899, 12, 30}, {1899, 12, 31}, {9999, 12, 31}};
  const BrokenDownTime times[] = {
      {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 2, 30, 0, 0}, {0, 0, 0, 0, 23, 59, 59, 999}};
  for (const Day& day : days) {
    for (const BrokenDownTime& time : times) {
      SCOPED_TRACE(::testing::Message() << day.y << "-" << day.mo << "-" << day.d << " "
                                        << time.hour << ":" << time.minute);
      const auto value = encodeDateTime(day.y, day.mo, day.d, time.hour, time.minute, time.second,
                                        time.millisecond);
      ASSERT_TRUE(value);
      const auto t = decodeDateTime(*value);
      ASSERT_TRUE(t);
      EXPECT_EQ((BrokenDownTime{day.y, day.mo, t->dayOfWeek, day.d, time.hour, time.minute,
                                time.second, time.millisecond}),
                *t);
      const std::int64_t sinceMidnight =
          ((time.hour * 60LL + time.minute) * 60 + time.second) * 1000 + time.millisecond;
      const std::int64_t dayNumber = daysFromCivil(day.y, day.mo, day.d) + kUnixEpochDay;
      EXPECT_EQ(valueToMilliseconds(*value), dayNumber * kMsPerDay + sinceMidnight);
      const DayAndTime parts = splitDateTime(*value);
      EXPECT_EQ(parts.day, static_cast<double>(dayNumber));
      EXPECT_EQ(std::llround(parts.timeOfDay * kMsPerDayAsDouble), sinceMidnight);
      EXPECT_EQ(joinDateTime(parts), *value);
      EXPECT_NEAR(
          continuousDays(*value),
          static_cast<double>(dayNumber) + static_cast<double>(sinceMidnight) / kMsPerDayAsDouble,
          1e-9);
      EXPECT_EQ(valueToMilliseconds(fromContinuousDays(continuousDays(*value))),
                valueToMilliseconds(*value));
    }
  }
}

TEST(DateTimeValue, RoundsToTheMillisecondWithCarryIntoTheNextDay) {
  const double almostMidnight = *encodeDateTime(2020, 12, 31) + (86'399'999.6 / 86'400'000.0);
  const auto t = decodeDateTime(almostMidnight);
  ASSERT_TRUE(t);
  EXPECT_EQ((BrokenDownTime{2021, 1, 5, 1, 0, 0, 0, 0}), *t);  // a Friday
  // Before 1899-12-30 the time is subtracted, and the carry still goes to the next day.
  const double earlyMidnight = *encodeDateTime(1899, 12, 28) - (86'399'999.6 / 86'400'000.0);
  EXPECT_EQ(formatDisplayDateTime(earlyMidnight), "29.12.1899 00:00:00");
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
