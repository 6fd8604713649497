#include "engine/Increase.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace tavik::engine {
namespace {

constexpr DateTimeValue kOutOfRange = std::numeric_limits<DateTimeValue>::quiet_NaN();

DateTimeValue step(DateTimeValue value, long double unitsPerDay, std::int32_t amount) {
  return static_cast<DateTimeValue>((static_cast<long double>(value) * unitsPerDay + amount) /
                                    unitsPerDay);
}

DateTimeValue addYears(DateTimeValue value, std::int32_t years) {
  using namespace std::chrono;
  const double dayNumber = std::trunc(value);
  const double timeOfDay = std::fabs(value - dayNumber);
  int y = 0;
  int m = 0;
  int d = 0;
  civilFromDays(static_cast<std::int64_t>(dayNumber) - kUnixEpochDay, y, m, d);
  const long long newYear = static_cast<long long>(y) + years;
  if (newYear < 1 || newYear > 9999) return kOutOfRange;
  const year_month_day_last last{year{static_cast<int>(newYear)} / month{static_cast<unsigned>(m)} /
                                 std::chrono::last};
  const unsigned day = std::min(static_cast<unsigned>(d), static_cast<unsigned>(last.day()));
  const auto newDays = static_cast<double>(
      daysFromCivil(static_cast<int>(newYear), m, static_cast<int>(day)) + kUnixEpochDay);
  return newDays >= 0 ? newDays + timeOfDay : newDays - timeOfDay;
}

}  // namespace

bool isWritableDate(DateTimeValue value) { return value == 0 || decodeDateTime(value).has_value(); }

DateTimeValue IncreaseDateTime(const IncreaseAmounts& amounts, DateTimeValue value) {
  value = step(value, 86'400.0L, amounts.Seconds);
  value = step(value, 1'440.0L, amounts.Minutes);
  value = step(value, 24.0L, amounts.Hours);
  value += amounts.Days;
  if (!decodeDateTime(value)) return kOutOfRange;
  if (amounts.Years != 0) value = addYears(value, amounts.Years);
  return value;
}

}  // namespace tavik::engine
