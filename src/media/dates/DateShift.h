// A shift of a date by one amount, and how each copy of that date follows it. A copy that shows
// a time of day moves by the amount on its own clock, whatever zone it is in. A copy that shows
// only a calendar date (or a month, or a year) cannot tell where in the day its moment lay; it
// moves by as many days (months, years) as the date it copies did, so a copy that agrees with
// that date ends on the same day as it.
#pragma once

#include <cstdint>

namespace tavik::media {

struct CalendarDate {
  int year = 1, month = 1, day = 1;

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct DateShift {
  std::int64_t milliseconds = 0;
  // The calendar date of the date the copies mirror, on its own clock, before and after.
  CalendarDate before;
  CalendarDate after;
};

// A clock reading: seconds since 1970-01-01 00:00 on that clock, and the fraction.
struct ClockReading {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;  // 0 .. 999'999'999
};

ClockReading shiftClock(const ClockReading& reading, std::int64_t milliseconds);

// The fields a date without a time shows.
enum class CalendarPrecision { Year, Month, Day };

// `date` moved as the shift's date moved, at `precision`: a day by the days between
// `shift.before` and `shift.after`, a month by the months, a year by the years. Fields below
// the precision come back as they were given. Years are not limited: the caller checks the range
// its text can show.
CalendarDate shiftCalendar(const CalendarDate& date, CalendarPrecision precision,
                           const DateShift& shift);

}  // namespace tavik::media
