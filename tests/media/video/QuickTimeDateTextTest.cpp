// Date texts of video metadata are read with their shape and written back in it: a rewritten
// Apple creation date or creation day that changed its form or length would corrupt the file or
// show another zone than the camera's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "media/video/QuickTimeDateText.h"

namespace tavik::media {
namespace {

using Layout = QuickTimeDateLayout;
using Zone = QuickTimeZoneForm;

// 2019-07-24 08:25:40 UTC.
constexpr std::int64_t kInstant = 1'563'956'740;
constexpr std::int64_t kDay = 1'563'926'400;   // 2019-07-24 00:00 on any clock
constexpr std::int64_t kYear = 1'546'300'800;  // 2019-01-01 00:00

struct ParseCase {
  const char* text;
  QuickTimeDateShape shape;
  std::int64_t clockSeconds;
  std::uint32_t nanoseconds;
  std::int32_t offsetSeconds;
};

const ParseCase kParseCases[] = {
    {"2019-07-24T11:25:40+0300",
     {Layout::DateTime, 'T', 0, Zone::Compact},
     kInstant + 10'800,
     0,
     10'800},
    {"2019-07-24T11:25:40+03:00",
     {Layout::DateTime, 'T', 0, Zone::Colon},
     kInstant + 10'800,
     0,
     10'800},
    {"2019-07-24T08:25:40Z", {Layout::DateTime, 'T', 0, Zone::Utc}, kInstant, 0, 0},
    {"2019-07-24T04:55:40-03:30",
     {Layout::DateTime, 'T', 0, Zone::Colon},
     kInstant - 12'600,
     0,
     -12'600},
    {"2019-07-24T11:25:40.125+0300",
     {Layout::DateTime, 'T', 3, Zone::Compact},
     kInstant + 10'800,
     125'000'000,
     10'800},
    {"2019-07-24 08:25:40", {Layout::DateTime, ' ', 0, Zone::None}, kInstant, 0, 0},
    {"2019-07-24", {Layout::Date, 'T', 0, Zone::None}, kDay, 0, 0},
    {"2019", {Layout::Year, 'T', 0, Zone::None}, kYear, 0, 0},
};

TEST(QuickTimeDateTextTest, ShapesAreReadWithTheirClockAndOffset) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    const std::optional<QuickTimeDateValue> value = parseQuickTimeDate(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->shape, c.shape);
    EXPECT_EQ(value->clockSeconds, c.clockSeconds);
    EXPECT_EQ(value->nanoseconds, c.nanoseconds);
    EXPECT_EQ(value->offsetSeconds, c.offsetSeconds);
  }
}

TEST(QuickTimeDateTextTest, OnlyTextsWithAZoneNameAnInstant) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    const std::optional<QuickTimeZonedTime> zoned = parseQuickTimeDate(c.text)->zonedTime();
    if (c.shape.zone == Zone::None) {
      EXPECT_EQ(zoned, std::nullopt);
    } else {
      ASSERT_TRUE(zoned.has_value());
      EXPECT_EQ(zoned->instant, (platform::TimeStamp{kInstant, c.nanoseconds}));
      EXPECT_EQ(zoned->offsetSeconds, c.offsetSeconds);
    }
  }
}

TEST(QuickTimeDateTextTest, EveryShapeIsWrittenBackAsItWasRead) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    const QuickTimeDateValue value = *parseQuickTimeDate(c.text);
    const QuickTimeZonedTime time{{value.clockSeconds - value.offsetSeconds, value.nanoseconds},
                                  value.offsetSeconds};
    EXPECT_EQ(formatQuickTimeDate(value.shape, time), std::string(c.text));
  }
}

TEST(QuickTimeDateTextTest, TextsThatAreNoDateOfAKnownShapeAreRefused) {
  const char* const kTexts[] = {
      "",
      "19",
      "20190",
      "2019-07",
      "2019-7-24",
      "2019-02-30",
      "2019:07:24 11:25:40",
      "2019-07-24T24:00:00",
      "2019-07-24T11:60:00",
      "2019-07-24T11:25:60",
      "2019-07-24T11:25",
      "2019-07-24X11:25:40",
      "2019-07-24T11:25:40+3",
      "2019-07-24T11:25:40+03:0",
      "2019-07-24T11:25:40+2400",
      "2019-07-24T11:25:40+0360",
      "2019-07-24T11:25:40 +0300",
      "2019-07-24T11:25:40+0300 ",
      "2019-07-24T11:25:40.",
      "2019-07-24T11:25:40.1234567890",
      "2019-07-24T11:25:40z",
      "summer 2019",
      ("\xEF\xBB\xBF"  // a byte-order mark before the year
       "2019"),
  };
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseQuickTimeDate(text), std::nullopt);
  }
}

struct FormatCase {
  const char* shapeOf;  // a text of the shape written
  platform::TimeStamp instant;
  std::int32_t offsetSeconds;
  const char* expected;
};

// 2020-01-01 00:30:00.987654321 UTC.
constexpr platform::TimeStamp kNewYear{1'577'838'600, 987'654'321};

const FormatCase kFormatCases[] = {
    {"2019-07-24T11:25:40+0300", kNewYear, 10'800, "2020-01-01T03:30:00+0300"},
    {"2019-07-24T11:25:40+03:00", kNewYear, -14'400, "2019-12-31T20:30:00-04:00"},
    {"2019-07-24T11:25:40Z", kNewYear, 10'800, "2020-01-01T00:30:00Z"},
    {"2019-07-24T11:25:40.12+0300", kNewYear, 0, "2020-01-01T00:30:00.98+0000"},
    {"2019-07-24T11:25:40.123456789Z", kNewYear, 0, "2020-01-01T00:30:00.987654321Z"},
    {"2019-07-24 11:25:40", kNewYear, 3'600, "2020-01-01 01:30:00"},
    {"2019-07-24", kNewYear, -3'600, "2019-12-31"},
    {"2019", kNewYear, -3'600, "2019"},
    {"2019", kNewYear, 0, "2020"},
    {"2019-07-24T11:25:40Z", {-2'082'844'800, 0}, 0, "1904-01-01T00:00:00Z"},
    {"2019-07-24T11:25:40+0000", {253'402'300'799, 0}, 0, "9999-12-31T23:59:59+0000"},
};

TEST(QuickTimeDateTextTest, ANewInstantIsShownInTheShapeAndOffsetGiven) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.expected);
    const QuickTimeDateShape shape = parseQuickTimeDate(c.shapeOf)->shape;
    const std::optional<std::string> text =
        formatQuickTimeDate(shape, {c.instant, c.offsetSeconds});
    EXPECT_EQ(text, std::string(c.expected));
    EXPECT_EQ(text->size(), std::string(c.shapeOf).size());
  }
}

TEST(QuickTimeDateTextTest, YearsBeyond9999AndOffsetsOfNoZoneAreNotWritten) {
  const QuickTimeDateShape utc = parseQuickTimeDate("2019-07-24T11:25:40Z")->shape;
  const QuickTimeDateShape compact = parseQuickTimeDate("2019-07-24T11:25:40+0300")->shape;
  EXPECT_EQ(formatQuickTimeDate(utc, {{253'402'300'800, 0}, 0}), std::nullopt);
  EXPECT_EQ(formatQuickTimeDate(compact, {{253'402'300'000, 0}, 3'600}), std::nullopt);
  EXPECT_EQ(formatQuickTimeDate(compact, {{0, 0}, 30}), std::nullopt);
  EXPECT_EQ(formatQuickTimeDate(compact, {{0, 0}, 24 * 3'600}), std::nullopt);
  EXPECT_EQ(formatQuickTimeDate(utc, {{INT64_MAX, 0}, 0}), std::nullopt);
  EXPECT_EQ(formatQuickTimeDate(utc, {{INT64_MIN, 0}, 0}), std::nullopt);
}

}  // namespace
}  // namespace tavik::media
