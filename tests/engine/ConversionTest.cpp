// Conversions under TZ=Europe/Berlin (set for every test by ctest).
#include <gtest/gtest.h>

#include "engine/Conversion.h"
#include "engine/Options.h"
#include "platform/TimeZone.h"

namespace tavik::engine {
namespace {

constexpr std::string_view kRules = kSystemTimeToTzSpecificLocalTime;
constexpr std::string_view kNowOffset = kFileTimeToLocalFileTime;

// Days from the civil date give seconds since 1970, which are shifted by the FileTime epoch offset
// and scaled to 100 ns ticks. ms=250 then adds 2,500,000 ticks, and `ticks` adds single ticks.
FileTime fileTimeOfUtc(int y, int mo, int d, int h, int mi, int s, int ms = 0, int ticks = 0) {
  const std::int64_t days = daysFromCivil(y, mo, d);
  const std::int64_t seconds = ((days * 24 + h) * 60 + mi) * 60 + s;
  return static_cast<FileTime>(seconds + platform::kFileTimeEpochOffset) * 10'000'000 +
         static_cast<FileTime>(ms) * 10'000 + static_cast<FileTime>(ticks);
}

TEST(Conversion, ASummerDateShowsItsSummerWallClockByTheZoneRules) {
  const FileTime summer = fileTimeOfUtc(2021, 7, 1, 10, 0, 0);
  // Berlin is UTC+2 in July, so 10:00 UTC is shown as 12:00.
  EXPECT_EQ(formatDisplayDateTime(ConvertFromFileTime(kRules, summer)), "01.07.2021 12:00:00");
  // The current-offset method applies the offset in force now, whatever the date.
  const double byNow = ConvertFromFileTime(kNowOffset, summer);
  // Both values are milliseconds since the Unix epoch, so their difference is the offset the
  // method applied.
  const std::int64_t shown = valueToMilliseconds(byNow) - kUnixEpochDay * kMsPerDay;
  const std::int64_t utc = daysFromCivil(2021, 7, 1) * kMsPerDay + 10 * 3'600'000;
  EXPECT_EQ(shown - utc, platform::currentUtcOffset() * 1000);
}

TEST(Conversion, WritingTheShownValueBackGivesTheFileTimeItCameFrom) {
  for (std::string_view method : {kRules, kNowOffset}) {
    SCOPED_TRACE(method);
    for (const FileTime ft :
         {fileTimeOfUtc(2021, 7, 1, 10, 0, 0, 250), fileTimeOfUtc(2021, 1, 15, 23, 30, 0),
          fileTimeOfUtc(1850, 6, 1, 0, 0, 1)}) {
      EXPECT_EQ(ConvertToFileTime(method, ConvertFromFileTime(method, ft)), ft);
    }
  }
}

TEST(Conversion, DropsPartsBelowOneMillisecond) {
  // The 4567 extra ticks, 456.7 µs, are lost, and the round trip lands on exactly 123 ms.
  const FileTime precise = fileTimeOfUtc(2021, 7, 1, 10, 0, 0, 123, 4567);
  EXPECT_EQ(ConvertToFileTime(kRules, ConvertFromFileTime(kRules, precise)),
            fileTimeOfUtc(2021, 7, 1, 10, 0, 0, 123));
}

TEST(Conversion, AValueJustBeforeMidnightIsWrittenAsTheNextDay) {
  // 23:59:59.9996 local time rounds to the next local midnight, which in January (UTC+1) is 23:00
  // UTC on the 15th.
  const double value = *encodeDateTime(2021, 1, 15) + 86'399'999.6 / 86'400'000.0;
  EXPECT_EQ(ConvertToFileTime(kRules, value), fileTimeOfUtc(2021, 1, 15, 23, 0, 0));
}

TEST(Conversion, OnlyTheExactAlgorithmNameSelectsTheZoneRules) {
  EXPECT_TRUE(usesZoneRules("SystemTimeToTzSpecificLocalTime"));
  // The name is matched case-sensitively, and anything else falls back to the current-offset
  // method.
  EXPECT_FALSE(usesZoneRules("systemtimetotzspecificlocaltime"));
  EXPECT_FALSE(usesZoneRules(""));
  EXPECT_FALSE(usesZoneRules("FileTimeToLocalFileTime"));
}

TEST(Conversion, ValuesWithoutAFileTimeAreRefused) {
  // Year 1500 lies before 1601, where FileTime starts counting.
  EXPECT_FALSE(ConvertToFileTime(kRules, *encodeDateTime(1500, 1, 1)));
  EXPECT_FALSE(ConvertToFileTime(kRules, 5'000'000.0));
}

}  // namespace
}  // namespace tavik::engine
