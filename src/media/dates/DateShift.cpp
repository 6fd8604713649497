#include "media/dates/DateShift.h"

#include <chrono>

namespace tavik::media {
namespace {

constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::chrono::sys_days daysOf(const CalendarDate& date) {
  return std::chrono::sys_days{std::chrono::year{date.year} /
                               std::chrono::month{static_cast<unsigned>(date.month)} /
                               std::chrono::day{static_cast<unsigned>(date.day)}};
}

std::int64_t monthIndex(const CalendarDate& date) {
  return std::int64_t{date.year} * 12 + (date.month - 1);
}

}  // namespace

ClockReading shiftClock(const ClockReading& reading, std::int64_t milliseconds) {
  const std::int64_t seconds = floorDiv(milliseconds, 1000);
  std::int64_t nanoseconds = std::int64_t{reading.nanoseconds} +
                             (milliseconds - seconds * 1000) * kNanosecondsPerMillisecond;
  std::int64_t carry = 0;
  if (nanoseconds >= kNanosecondsPerSecond) {
    nanoseconds -= kNanosecondsPerSecond;
    carry = 1;
  }
  return {reading.seconds + seconds + carry, static_cast<std::uint32_t>(nanoseconds)};
}

CalendarDate shiftCalendar(const CalendarDate& date, CalendarPrecision precision,
                           const DateShift& shift) {
  CalendarDate moved = date;
  switch (precision) {
    case CalendarPrecision::Year:
      moved.year += shift.after.year - shift.before.year;
      break;
    case CalendarPrecision::Month: {
      const std::int64_t index =
          monthIndex(date) + monthIndex(shift.after) - monthIndex(shift.before);
      moved.year = static_cast<int>(floorDiv(index, 12));
      moved.month = static_cast<int>(index - floorDiv(index, 12) * 12) + 1;
      break;
    }
    case CalendarPrecision::Day: {
      const std::chrono::year_month_day day{daysOf(date) +
                                            (daysOf(shift.after) - daysOf(shift.before))};
      moved.year = static_cast<int>(day.year());
      moved.month = static_cast<int>(static_cast<unsigned>(day.month()));
      moved.day = static_cast<int>(static_cast<unsigned>(day.day()));
      break;
    }
  }
  return moved;
}

}  // namespace tavik::media
