// Header times count seconds from 1904-01-01 UTC; a wrong epoch shifts every video date shown and
// written by 66 years.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "media/video/QuickTimeTime.h"

namespace tavik::media {
namespace {

struct ClockCase {
  std::uint64_t seconds1904;
  std::int64_t unixSeconds;
  const char* what;
};

const ClockCase kClockCases[] = {
    {0, -2'082'844'800, "1904-01-01 00:00:00 UTC, the epoch"},
    {2'082'844'800, 0, "1970-01-01 00:00:00 UTC"},
    {3'570'596'428, 1'487'751'628, "2017-02-22 08:20:28 UTC, a phone's movie header"},
    {kMaxQuickTimeVersion0Seconds, 2'212'122'495, "2040-02-06 06:28:15 UTC, the last 32-bit"},
    {0x1'0000'0000, 2'212'122'496, "the first instant only version 1 holds"},
};

TEST(QuickTimeClockTest, CountsConvertBothWays) {
  for (const ClockCase& c : kClockCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(timeStampFromQuickTime(c.seconds1904), (platform::TimeStamp{c.unixSeconds, 0}));
    EXPECT_EQ(quickTimeFromTimeStamp({c.unixSeconds, 0}), c.seconds1904);
  }
}

TEST(QuickTimeClockTest, FractionsAreDroppedAndInstantsBefore1904Refused) {
  EXPECT_EQ(quickTimeFromTimeStamp({1'487'751'628, 999'999'999}), 3'570'596'428u);
  EXPECT_EQ(quickTimeFromTimeStamp({-2'082'844'801, 0}), std::nullopt);
  EXPECT_EQ(quickTimeFromTimeStamp({INT64_MIN, 0}), std::nullopt);
  EXPECT_EQ(quickTimeFromTimeStamp({INT64_MAX, 0}),
            static_cast<std::uint64_t>(INT64_MAX) + 2'082'844'800u);
}

TEST(QuickTimeClockTest, CountsBeyondATimeStampHaveNoInstant) {
  EXPECT_EQ(timeStampFromQuickTime(UINT64_MAX), std::nullopt);
  const std::uint64_t last = static_cast<std::uint64_t>(INT64_MAX) + 2'082'844'800u;
  EXPECT_EQ(timeStampFromQuickTime(last), (platform::TimeStamp{INT64_MAX, 0}));
  EXPECT_EQ(timeStampFromQuickTime(last + 1), std::nullopt);
}

}  // namespace
}  // namespace tavik::media
