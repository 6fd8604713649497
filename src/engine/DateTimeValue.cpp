#include "engine/DateTimeValue.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace tavik::engine {
std::int64_t daysFromCivil(int year, int month, int day) {
  using namespace std::chrono;
  const auto ymd = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                   std::chrono::day{static_cast<unsigned>(day)};
  return sys_days{ymd}.time_since_epoch().count();
}

void civilFromDays(std::int64_t days, int& year, int& month, int& day) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  year = static_cast<int>(ymd.year());
  month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

DayAndTime splitDateTime(DateTimeValue value) {
  const double day = std::trunc(value);
  return {day, std::fabs(value - day)};
}

DateTimeValue joinDateTime(DayAndTime parts) {
  return parts.day >= 0 ? parts.day + parts.timeOfDay : parts.day - parts.timeOfDay;
}

double continuousDays(DateTimeValue value) {
  const DayAndTime parts = splitDateTime(value);
  return parts.day + parts.timeOfDay;
}

DateTimeValue fromContinuousDays(double days) {
  DayAndTime parts{std::floor(days), 0};
  parts.timeOfDay = days - parts.day;
  // Just below a midnight the subtraction can round up to a whole day.
  if (parts.timeOfDay >= 1) {
    parts.day += 1;
    parts.timeOfDay = 0;
  }
  return joinDateTime(parts);
}

std::int64_t valueToMilliseconds(DateTimeValue value) {
  const DayAndTime parts = splitDateTime(value);
  return static_cast<std::int64_t>(parts.day) * kMsPerDay +
         static_cast<std::int64_t>(std::llround(parts.timeOfDay * static_cast<double>(kMsPerDay)));
}

DateTimeValue millisecondsToValue(std::int64_t ms) {
  const std::int64_t days = floorDiv(ms, kMsPerDay);
  const double timeOfDay =
      static_cast<double>(ms - days * kMsPerDay) / static_cast<double>(kMsPerDay);
  return joinDateTime({static_cast<double>(days), timeOfDay});
}

std::optional<DateTimeValue> encodeDateTime(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond) {
  using namespace std::chrono;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999) {
    return std::nullopt;
  }
  const auto ymd = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                   std::chrono::day{static_cast<unsigned>(day)};
  if (!ymd.ok()) return std::nullopt;
  const std::int64_t days = daysFromCivil(year, month, day) + kUnixEpochDay;
  const std::int64_t timeMs = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  return millisecondsToValue(days * kMsPerDay + timeMs);
}

std::optional<BrokenDownTime> decodeDateTime(DateTimeValue value) {
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return std::nullopt;
  const std::int64_t ms = valueToMilliseconds(value);
  const std::int64_t days = floorDiv(ms, kMsPerDay);
  std::int64_t timeMs = ms - days * kMsPerDay;
  BrokenDownTime t;
  civilFromDays(days - kUnixEpochDay, t.year, t.month, t.day);
  if (t.year < 1 || t.year > 9999) return std::nullopt;
  // 1970-01-01 was a Thursday.
  t.dayOfWeek = static_cast<int>(((days - kUnixEpochDay) % 7 + 11) % 7);
  t.millisecond = static_cast<int>(timeMs % 1000);
  timeMs /= 1000;
  t.second = static_cast<int>(timeMs % 60);
  timeMs /= 60;
  t.minute = static_cast<int>(timeMs % 60);
  t.hour = static_cast<int>(timeMs / 60);
  return t;
}

std::string formatDisplayDateTime(DateTimeValue value) {
  const auto t = decodeDateTime(value);
  if (!t) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", t->day, t->month, t->year,
                t->hour, t->minute, t->second);
  return text;
}

std::string formatDisplayDate(DateTimeValue value) {
  const auto t = decodeDateTime(value);
  if (!t) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", t->day, t->month, t->year);
  return text;
}

std::string formatCsvDateTime(DateTimeValue value) {
  const auto t = decodeDateTime(value);
  if (!t) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t->year, t->month, t->day, t->hour,
                t->minute, t->second);
  return text;
}

}  // namespace tavik::engine
