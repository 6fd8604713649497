// Date-time values: a double whose integer part counts days from 1899-12-30 and whose fraction
// is the time of day. Before that day the value is negative and the time of day is subtracted
// (-1.25 is 1899-12-29 06:00). The engine uses 0 for a missing date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavik::engine {

using DateTimeValue = double;

inline constexpr std::int64_t kMsPerDay = 86'400'000;

// Integer division rounding toward negative infinity.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A calendar date and time of day to the millisecond. dayOfWeek: 0 = Sunday.
struct BrokenDownTime {
  int year = 0, month = 0, dayOfWeek = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;

  friend bool operator==(const BrokenDownTime&, const BrokenDownTime&) = default;
};

// A value taken apart: its calendar day number and its time of day. Before 1899-12-30 the day
// number is negative and the time of day still counts forward from that day's midnight, so
// -1.25 is day -1 at 0.25. A value between -1 and 0 belongs to day 0, as it decodes.
struct DayAndTime {
  double day = 0;        // a whole number
  double timeOfDay = 0;  // 0 <= timeOfDay < 1
};
DayAndTime splitDateTime(DateTimeValue value);
DateTimeValue joinDateTime(DayAndTime parts);

// The value as days since 1899-12-30 00:00 on one straight line (-1.25 is -0.75), on which
// adding and subtracting time works across 1899-12-30; and back.
double continuousDays(DateTimeValue value);
DateTimeValue fromContinuousDays(double days);

// Milliseconds since 1899-12-30 00:00 of the value, rounded to the nearest millisecond (a time
// of day that rounds to 24:00 carries into the next day).
std::int64_t valueToMilliseconds(DateTimeValue value);
DateTimeValue millisecondsToValue(std::int64_t ms);

// Nullopt for fields out of range (years 1 to 9999).
std::optional<DateTimeValue> encodeDateTime(int year, int month, int day, int hour = 0,
                                            int minute = 0, int second = 0, int millisecond = 0);
// Nullopt outside years 1 to 9999.
std::optional<BrokenDownTime> decodeDateTime(DateTimeValue value);

// "dd.mm.yyyy hh:nn:ss", the form every date is shown in; empty for a value outside years 1
// to 9999.
std::string formatDisplayDateTime(DateTimeValue value);
// "dd.mm.yyyy", the calendar date alone; empty outside years 1 to 9999.
std::string formatDisplayDate(DateTimeValue value);
// "yyyymmddhhnnss", the form of CSV cells; empty outside years 1 to 9999.
std::string formatCsvDateTime(DateTimeValue value);

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(std::int64_t days, int& year, int& month, int& day);

// Days from 1899-12-30 to 1970-01-01.
inline constexpr std::int64_t kUnixEpochDay = 25'569;

}  // namespace tavik::engine
