#include "engine/Increase.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace tavik::engine {
namespace {

constexpr DateTimeValue kOutOfRange = std::numeric_limits<DateTimeValue>::quiet_NaN();

// `days` on the continuous line, so that a step across 1899-12-30 moves by what it says.
double step(double days, long double unitsPerDay, std::int32_t amount) {
  return static_cast<double>((static_cast<long double>(days) * unitsPerDay + amount) / unitsPerDay);
}

DateTimeValue addYears(DateTimeValue value, std::int32_t years) {
  using namespace std::chrono;
  const DayAndTime parts = splitDateTime(value);
  int y = 0;
  int m = 0;
  int d = 0;
  civilFromDays(static_cast<std::int64_t>(parts.day) - kUnixEpochDay, y, m, d);
  const long long newYear = static_cast<long long>(y) + years;
  if (newYear < 1 || newYear > 9999) return kOutOfRange;
  const year_month_day_last last{year{static_cast<int>(newYear)} / month{static_cast<unsigned>(m)} /
                                 std::chrono::last};
  const unsigned day = std::min(static_cast<unsigned>(d), static_cast<unsigned>(last.day()));
  const auto newDay = static_cast<double>(
      daysFromCivil(static_cast<int>(newYear), m, static_cast<int>(day)) + kUnixEpochDay);
  return joinDateTime({newDay, parts.timeOfDay});
}

}  // namespace

bool isWritableDate(DateTimeValue value) { return value == 0 || decodeDateTime(value).has_value(); }

DateTimeValue IncreaseDateTime(const IncreaseAmounts& amounts, DateTimeValue value) {
  double days = continuousDays(value);
  days = step(days, 86'400.0L, amounts.Seconds);
  days = step(days, 1'440.0L, amounts.Minutes);
  days = step(days, 24.0L, amounts.Hours);
  days += amounts.Days;
  value = fromContinuousDays(days);
  if (!decodeDateTime(value)) return kOutOfRange;
  if (amounts.Years != 0) value = addYears(value, amounts.Years);
  return value;
}

}  // namespace tavik::engine
