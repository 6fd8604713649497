#include "engine/PosixZoneRule.h"

#include <algorithm>

#include "engine/DateTimeValue.h"

namespace tavik::engine {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int32_t kHour = 3600;
// Offsets are written with up to 25 hours, the times of changes with up to 167 (a week less an
// hour), so that a rule can name a day and move the change past its end.
constexpr int kMaxOffsetHours = 25;
constexpr int kMaxChangeHours = 167;

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the text left to right; every step either takes what it wants or leaves the position.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : m_text(text) {}

  bool atEnd() const { return m_at == m_text.size(); }
  bool next(char c) const { return !atEnd() && m_text[m_at] == c; }
  bool take(char c) {
    if (!next(c)) return false;
    ++m_at;
    return true;
  }

  // One to `maxDigits` decimal digits.
  std::optional<int> number(int maxDigits) {
    int value = 0;
    int digits = 0;
    while (digits < maxDigits && !atEnd() && isDigit(m_text[m_at])) {
      value = value * 10 + (m_text[m_at] - '0');
      ++m_at;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
  }

  // A zone's abbreviation: three or more letters, or three or more letters, digits, '+' and
  // '-' in angle brackets. Only its form matters here.
  bool name() {
    std::size_t length = 0;
    if (take('<')) {
      while (!atEnd() && (isLetter(m_text[m_at]) || isDigit(m_text[m_at]) || m_text[m_at] == '+' ||
                          m_text[m_at] == '-')) {
        ++m_at;
        ++length;
      }
      return length >= 3 && take('>');
    }
    while (!atEnd() && isLetter(m_text[m_at])) {
      ++m_at;
      ++length;
    }
    return length >= 3;
  }

  // "[+|-]hh[:mm[:ss]]" as seconds, hours up to `maxHours`.
  std::optional<std::int32_t> duration(int maxHours) {
    const bool negative = take('-');
    if (!negative) take('+');
    const auto hours = number(maxHours >= 100 ? 3 : 2);
    if (!hours || *hours > maxHours) return std::nullopt;
    int minutes = 0;
    int seconds = 0;
    if (take(':')) {
      const auto m = number(2);
      if (!m || *m > 59) return std::nullopt;
      minutes = *m;
      if (take(':')) {
        const auto s = number(2);
        if (!s || *s > 59) return std::nullopt;
        seconds = *s;
      }
    }
    const std::int32_t total = (*hours * 60 + minutes) * 60 + seconds;
    return negative ? -total : total;
  }

  // "Jn", "n" or "Mm.w.d", then "/time" or the default 02:00.
  std::optional<RuleDay> ruleDay() {
    RuleDay day;
    if (take('J')) {
      const auto n = number(3);
      if (!n || *n < 1 || *n > 365) return std::nullopt;
      day.form = RuleDay::Form::Julian;
      day.number = *n;
    } else if (take('M')) {
      const auto month = number(2);
      if (!month || *month < 1 || *month > 12 || !take('.')) return std::nullopt;
      const auto week = number(1);
      if (!week || *week < 1 || *week > 5 || !take('.')) return std::nullopt;
      const auto weekday = number(1);
      if (!weekday || *weekday > 6) return std::nullopt;
      day.form = RuleDay::Form::MonthWeekDay;
      day.number = *month;
      day.week = *week;
      day.weekday = *weekday;
    } else {
      const auto n = number(3);
      if (!n || *n > 365) return std::nullopt;
      day.form = RuleDay::Form::ZeroBased;
      day.number = *n;
    }
    if (take('/')) {
      const auto time = duration(kMaxChangeHours);
      if (!time) return std::nullopt;
      day.time = *time;
    }
    return day;
  }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

// An offset as TZ writes it (hours west of UTC) turned into seconds east of UTC.
std::optional<std::int32_t> eastOffset(Cursor& cursor) {
  const auto west = cursor.duration(kMaxOffsetHours);
  if (!west) return std::nullopt;
  return -*west;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::int64_t clampToRange(std::int64_t seconds) {
  return std::clamp(seconds, -kZoneRangeSeconds, kZoneRangeSeconds);
}

// The local time of the change, in seconds since 1970 read as if local time were UTC.
std::int64_t localSecondsOf(const RuleDay& rule, int year) {
  const std::int64_t newYear = daysFromCivil(year, 1, 1);
  std::int64_t day = newYear;
  switch (rule.form) {
    case RuleDay::Form::Julian:
      day += rule.number - 1 + (isLeapYear(year) && rule.number >= 60 ? 1 : 0);
      break;
    case RuleDay::Form::ZeroBased:
      day += rule.number;
      break;
    case RuleDay::Form::MonthWeekDay: {
      const std::int64_t first = daysFromCivil(year, rule.number, 1);
      const std::int64_t next = rule.number == 12 ? daysFromCivil(year + 1, 1, 1)
                                                  : daysFromCivil(year, rule.number + 1, 1);
      // 1970-01-01 was a Thursday (weekday 4).
      const std::int64_t firstWeekday = (first + 4) - floorDiv(first + 4, 7) * 7;
      day = first + (rule.weekday - firstWeekday + 7) % 7 + std::int64_t{7} * (rule.week - 1);
      while (day >= next) day -= 7;
      break;
    }
  }
  return day * kSecondsPerDay + rule.time;
}

}  // namespace

int PosixZoneRule::yearOf(std::int64_t utc) const {
  int year = 0;
  int month = 0;
  int day = 0;
  civilFromDays(floorDiv(clampToRange(utc) + standardOffset, kSecondsPerDay), year, month, day);
  return year;
}

std::vector<ZoneChange> PosixZoneRule::changes(int firstYear, int lastYear) const {
  std::vector<ZoneChange> found;
  if (!hasDaylight) return found;
  for (int year = firstYear; year <= lastYear; ++year) {
    found.push_back({localSecondsOf(start, year) - standardOffset, daylightOffset});
    found.push_back({localSecondsOf(end, year) - daylightOffset, standardOffset});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const ZoneChange& a, const ZoneChange& b) { return a.utc < b.utc; });
  return found;
}

std::int32_t PosixZoneRule::offsetAt(std::int64_t utc) const {
  if (!hasDaylight) return standardOffset;
  const std::int64_t t = clampToRange(utc);
  const int year = yearOf(t);
  // The changes of two years back all lie before the instant, however far a rule's time moves
  // them, so one of these is the change in force.
  std::int32_t offset = standardOffset;
  for (const ZoneChange& change : changes(year - 2, year + 1)) {
    if (change.utc > t) break;
    offset = change.offsetAfter;
  }
  return offset;
}

std::optional<PosixZoneRule> parsePosixZoneRule(std::string_view text) {
  Cursor cursor(text);
  PosixZoneRule rule;
  if (!cursor.name()) return std::nullopt;
  const auto standard = eastOffset(cursor);
  if (!standard) return std::nullopt;
  rule.standardOffset = *standard;
  if (cursor.atEnd()) return rule;

  if (!cursor.name()) return std::nullopt;
  rule.hasDaylight = true;
  rule.daylightOffset = rule.standardOffset + kHour;
  if (!cursor.next(',')) {
    const auto daylight = eastOffset(cursor);
    if (!daylight) return std::nullopt;
    rule.daylightOffset = *daylight;
  }
  if (rule.daylightOffset > kMaxZoneOffset) return std::nullopt;
  if (!cursor.take(',')) return std::nullopt;
  const auto start = cursor.ruleDay();
  if (!start || !cursor.take(',')) return std::nullopt;
  const auto end = cursor.ruleDay();
  if (!end || !cursor.atEnd()) return std::nullopt;
  rule.start = *start;
  rule.end = *end;
  return rule;
}

}  // namespace tavik::engine
