#include "engine/CopyShift.h"

namespace tavik::engine {
namespace {

std::optional<exif::CalendarDate> calendarDate(DateTimeValue value) {
  if (value == 0) return std::nullopt;
  const auto t = decodeDateTime(value);
  if (!t) return std::nullopt;
  return exif::CalendarDate{t->year, t->month, t->day};
}

}  // namespace

std::optional<exif::DateShift> ShiftBetween(DateTimeValue before, DateTimeValue after) {
  const auto from = calendarDate(before);
  const auto to = calendarDate(after);
  if (!from || !to) return std::nullopt;
  return exif::DateShift{valueToMilliseconds(after) - valueToMilliseconds(before), *from, *to};
}

}  // namespace tavik::engine
