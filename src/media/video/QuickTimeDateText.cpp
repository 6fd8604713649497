#include "media/video/QuickTimeDateText.h"

#include <chrono>

#include "media/dates/DateTextCursor.h"

namespace tavik::media {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr int kMaxFractionDigits = 9;
constexpr std::int32_t kMaxZoneMinutes = 23 * 60 + 59;
// Instants beyond this many seconds from 1970 lie outside years 0 .. 9999 on every clock; the
// bound keeps the clock arithmetic far from overflow.
constexpr std::int64_t kMaxFormattedSeconds = 400'000'000'000;

std::optional<std::int64_t> daysSince1970(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

// The zone after a time, or None at the end of the text.
bool readZone(DateTextCursor& cursor, QuickTimeDateValue& value) {
  if (cursor.atEnd()) return true;
  if (cursor.take('Z')) {
    value.shape.zone = QuickTimeZoneForm::Utc;
    return true;
  }
  const auto offset = readZoneOffset(cursor);
  if (!offset) return false;
  value.shape.zone = offset->colon ? QuickTimeZoneForm::Colon : QuickTimeZoneForm::Compact;
  value.offsetSeconds = offset->seconds;
  return true;
}

bool readTime(DateTextCursor& cursor, QuickTimeDateValue& value) {
  const auto hour = cursor.number(2);
  const bool colon1 = cursor.take(':');
  const auto minute = cursor.number(2);
  const bool colon2 = cursor.take(':');
  const auto second = cursor.number(2);
  if (!hour || !minute || !second || !colon1 || !colon2) return false;
  if (*hour > 23 || *minute > 59 || *second > 59) return false;
  value.clockSeconds += *hour * 3600 + *minute * 60 + *second;
  if (cursor.take('.')) {
    std::uint32_t fraction = 0;
    const int digits = cursor.digitRun(kMaxFractionDigits, fraction);
    if (digits == 0 || digits > kMaxFractionDigits) return false;
    for (int i = digits; i < kMaxFractionDigits; ++i) fraction *= 10;
    value.shape.fractionDigits = digits;
    value.nanoseconds = fraction;
  }
  return readZone(cursor, value);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::optional<QuickTimeZonedTime> QuickTimeDateValue::zonedTime() const {
  if (shape.layout != QuickTimeDateLayout::DateTime || shape.zone == QuickTimeZoneForm::None) {
    return std::nullopt;
  }
  return QuickTimeZonedTime{{clockSeconds - offsetSeconds, nanoseconds}, offsetSeconds};
}

std::optional<QuickTimeDateValue> parseQuickTimeDate(std::string_view text) {
  DateTextCursor cursor(text);
  QuickTimeDateValue value;
  const auto year = cursor.number(4);
  if (!year) return std::nullopt;
  int month = 1;
  int day = 1;
  if (cursor.atEnd()) {
    value.shape.layout = QuickTimeDateLayout::Year;
  } else {
    const bool dash1 = cursor.take('-');
    const auto m = cursor.number(2);
    const bool dash2 = cursor.take('-');
    const auto d = cursor.number(2);
    if (!dash1 || !m || !dash2 || !d) return std::nullopt;
    month = *m;
    day = *d;
    value.shape.layout = QuickTimeDateLayout::Date;
  }
  const auto days = daysSince1970(*year, month, day);
  if (!days) return std::nullopt;
  value.clockSeconds = *days * kSecondsPerDay;
  if (value.shape.layout == QuickTimeDateLayout::Date && !cursor.atEnd()) {
    if (cursor.take('T')) {
      value.shape.separator = 'T';
    } else if (cursor.take(' ')) {
      value.shape.separator = ' ';
    } else {
      return std::nullopt;
    }
    value.shape.layout = QuickTimeDateLayout::DateTime;
    if (!readTime(cursor, value)) return std::nullopt;
  }
  if (!cursor.atEnd()) return std::nullopt;
  return value;
}

std::optional<std::string> formatQuickTimeDate(const QuickTimeDateShape& shape,
                                               const QuickTimeZonedTime& time) {
  const bool utc = shape.zone == QuickTimeZoneForm::Utc;
  const std::int32_t offset = utc ? 0 : time.offsetSeconds;
  const bool zoneShown =
      shape.layout == QuickTimeDateLayout::DateTime && shape.zone != QuickTimeZoneForm::None;
  if (zoneShown && !utc &&
      (offset % 60 != 0 || offset / 60 > kMaxZoneMinutes || offset / 60 < -kMaxZoneMinutes)) {
    return std::nullopt;
  }
  if (shape.fractionDigits < 0 || shape.fractionDigits > kMaxFractionDigits) return std::nullopt;
  if (time.instant.seconds > kMaxFormattedSeconds || time.instant.seconds < -kMaxFormattedSeconds) {
    return std::nullopt;
  }
  const std::int64_t clock = time.instant.seconds + offset;
  const std::int64_t days = floorDiv(clock, kSecondsPerDay);
  const std::int64_t secondOfDay = clock - days * kSecondsPerDay;
  const std::chrono::year_month_day date{
      std::chrono::sys_days{std::chrono::days{static_cast<std::chrono::days::rep>(days)}}};
  const int year = static_cast<int>(date.year());
  if (year < 0 || year > 9999) return std::nullopt;

  std::string text;
  appendDigits(text, year, 4);
  if (shape.layout == QuickTimeDateLayout::Year) return text;
  text += '-';
  appendDigits(text, static_cast<unsigned>(date.month()), 2);
  text += '-';
  appendDigits(text, static_cast<unsigned>(date.day()), 2);
  if (shape.layout == QuickTimeDateLayout::Date) return text;
  text += shape.separator;
  appendDigits(text, secondOfDay / 3600, 2);
  text += ':';
  appendDigits(text, secondOfDay / 60 % 60, 2);
  text += ':';
  appendDigits(text, secondOfDay % 60, 2);
  if (shape.fractionDigits > 0) {
    std::int64_t fraction = time.instant.nanoseconds;
    for (int i = shape.fractionDigits; i < kMaxFractionDigits; ++i) fraction /= 10;
    text += '.';
    appendDigits(text, fraction, shape.fractionDigits);
  }
  switch (shape.zone) {
    case QuickTimeZoneForm::None:
      break;
    case QuickTimeZoneForm::Utc:
      text += 'Z';
      break;
    case QuickTimeZoneForm::Compact:
    case QuickTimeZoneForm::Colon: {
      const std::int32_t minutes = offset < 0 ? -offset / 60 : offset / 60;
      text += offset < 0 ? '-' : '+';
      appendDigits(text, minutes / 60, 2);
      if (shape.zone == QuickTimeZoneForm::Colon) text += ':';
      appendDigits(text, minutes % 60, 2);
      break;
    }
  }
  return text;
}

std::optional<std::string> shiftQuickTimeDate(const QuickTimeDateValue& value,
                                              const DateShift& shift) {
  if (value.shape.layout == QuickTimeDateLayout::DateTime) {
    const ClockReading moved =
        shiftClock({value.clockSeconds, value.nanoseconds}, shift.milliseconds);
    return formatQuickTimeDate(
        value.shape,
        {{moved.seconds - value.offsetSeconds, moved.nanoseconds}, value.offsetSeconds});
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{
      static_cast<std::chrono::days::rep>(floorDiv(value.clockSeconds, kSecondsPerDay))}}};
  const CalendarDate moved = shiftCalendar(
      {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
       static_cast<int>(static_cast<unsigned>(date.day()))},
      value.shape.layout == QuickTimeDateLayout::Year ? CalendarPrecision::Year
                                                      : CalendarPrecision::Day,
      shift);
  const auto days = daysSince1970(moved.year, moved.month, moved.day);
  if (!days) return std::nullopt;
  return formatQuickTimeDate(value.shape, {{*days * kSecondsPerDay, 0}, 0});
}

}  // namespace tavik::media
