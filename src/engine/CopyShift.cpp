#include "engine/CopyShift.h"

namespace tavik::engine {
namespace {

std::optional<media::CalendarDate> calendarDate(DateTimeValue value) {
  if (value == 0) return std::nullopt;
  const auto t = decodeDateTime(value);
  if (!t) return std::nullopt;
  return media::CalendarDate{t->year, t->month, t->day};
}

}  // namespace

std::optional<media::DateShift> ShiftBetween(DateTimeValue before, DateTimeValue after) {
  const auto from = calendarDate(before);
  const auto to = calendarDate(after);
  if (!from || !to) return std::nullopt;
  return media::DateShift{valueToMilliseconds(after) - valueToMilliseconds(before), *from, *to};
}

}  // namespace tavik::engine
