// Zone offsets under TZ=Europe/Berlin (set for every test by ctest).
#include <gtest/gtest.h>

#include "platform/TimeZone.h"

namespace tavik::platform {
namespace {

// 2021-03-28 and 2021-10-31 are the change nights in Berlin (01:00 UTC both times).
constexpr std::int64_t kSpringChangeUtc = 1616893200;
constexpr std::int64_t kAutumnChangeUtc = 1635642000;

TEST(TimeZone, OffsetFollowsTheRulesAtTheInstant) {
  EXPECT_EQ(utcOffsetAt(kSpringChangeUtc - 1), 3600);
  EXPECT_EQ(utcOffsetAt(kSpringChangeUtc), 7200);
  EXPECT_EQ(utcOffsetAt(kAutumnChangeUtc - 1), 7200);
  EXPECT_EQ(utcOffsetAt(kAutumnChangeUtc), 3600);
}

TEST(TimeZone, LocalToUtcOnChangeNights) {
  struct Case {
    const char* what;
    std::int64_t local;  // wall clock read as UTC
    std::int64_t utc;
  };
  // Local midnight of both nights, as wall-clock seconds.
  const std::int64_t spring = kSpringChangeUtc - 3600;
  const std::int64_t autumn = kAutumnChangeUtc - 3600;
  constexpr std::int64_t h = 3600;
  const Case cases[] = {
      {"01:30 winter time before the spring change", spring + h + h / 2, kSpringChangeUtc - h / 2},
      {"02:30 does not exist in spring: read as 03:30 summer time", spring + 2 * h + h / 2,
       kSpringChangeUtc + h / 2},
      {"04:30 summer time after the spring change", spring + 4 * h + h / 2,
       kSpringChangeUtc + h + h / 2},
      {"02:30 happens twice in autumn: the first one counts", autumn + 2 * h + h / 2,
       kAutumnChangeUtc - h / 2},
      {"03:30 in autumn is winter time", autumn + 3 * h + h / 2, kAutumnChangeUtc + h + h / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(localToUtc(c.local), c.utc);
  }
}

}  // namespace
}  // namespace tavik::platform
