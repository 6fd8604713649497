#include "engine/NameDate.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>
#include <vector>

#include "i18n/Tr.h"

namespace tavik::engine {
namespace {

constexpr std::size_t kCompactDateDigits = 8;
constexpr std::size_t kCompactTimeDigits = 6;
constexpr std::size_t kMaxFractionDigits = 9;
constexpr std::size_t kMillisecondDigits = 3;
// Letters in one word between a date and its time (" at ", " a las ").
constexpr std::size_t kMaxWordLength = 8;
constexpr int kMaxWords = 2;
// Steps a pattern may take to match one name; "*" can make the search grow with the power of
// their count, so a hostile pattern ends here instead of hanging the run.
constexpr int kMaxMatchSteps = 200'000;
// Two-digit years from this one on are in the 1900s, as POSIX strptime reads them.
constexpr int kTwoDigitPivot = 69;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t digitRun(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - at;
}

// The value of exactly `count` digits at `at`; nullopt when any is missing or no digit.
std::optional<int> number(std::string_view text, std::size_t at, std::size_t count) {
  if (at > text.size() || count > text.size() - at) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!isDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The milliseconds of fraction digits: the first three, padded with zeros.
int fractionMilliseconds(std::string_view digits) {
  int value = 0;
  for (std::size_t i = 0; i < kMillisecondDigits; ++i) {
    value = value * 10 + (i < digits.size() ? digits[i] - '0' : 0);
  }
  return value;
}

bool dateExists(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return date.ok();
}

bool timeExists(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

char at(std::string_view text, std::size_t index) {
  return index < text.size() ? text[index] : '\0';
}

// " AM" or " PM" (a space or U+202F before it) at `pos`: the hours to add to a 12-hour clock
// reading (0 or 12), and the marker's length.
std::optional<std::pair<int, std::size_t>> meridiemAt(std::string_view text, std::size_t pos) {
  constexpr std::string_view kNarrowSpace = "\xE2\x80\xAF";
  std::size_t space = 0;
  if (at(text, pos) == ' ') {
    space = 1;
  } else if (text.substr(std::min(pos, text.size())).starts_with(kNarrowSpace)) {
    space = kNarrowSpace.size();
  } else {
    return std::nullopt;
  }
  const char first = lowerAscii(at(text, pos + space));
  if ((first != 'a' && first != 'p') || lowerAscii(at(text, pos + space + 1)) != 'm' ||
      isAsciiLetter(at(text, pos + space + 2))) {
    return std::nullopt;
  }
  return std::pair{first == 'p' ? 12 : 0, space + 2};
}

// "hhmmss" and fraction digits, as one run of digits at `pos`.
std::optional<NameTime> compactTimeAt(std::string_view name, std::size_t pos) {
  const std::size_t run = digitRun(name, pos);
  if (run < kCompactTimeDigits || run > kCompactTimeDigits + kMaxFractionDigits) {
    return std::nullopt;
  }
  NameTime time{*number(name, pos, 2), *number(name, pos + 2, 2), *number(name, pos + 4, 2), {}};
  if (!timeExists(time.hour, time.minute, time.second)) return std::nullopt;
  if (run > kCompactTimeDigits) {
    time.millisecond =
        fractionMilliseconds(name.substr(pos + kCompactTimeDigits, run - kCompactTimeDigits));
  }
  return time;
}

// "hh.mm.ss" with one separator twice, an optional fraction and an optional AM/PM marker.
std::optional<NameTime> separatedTimeAt(std::string_view name, std::size_t pos) {
  const std::size_t hourDigits = digitRun(name, pos);
  if (hourDigits != 1 && hourDigits != 2) return std::nullopt;
  std::size_t p = pos + hourDigits;
  const char separator = at(name, p);
  if (separator != '.' && separator != ':' && separator != '-' && separator != '_') {
    return std::nullopt;
  }
  const auto minute = number(name, p + 1, 2);
  const auto second = at(name, p + 3) == separator ? number(name, p + 4, 2) : std::nullopt;
  if (!minute || !second) return std::nullopt;
  p += 6;
  NameTime time{*number(name, pos, hourDigits), *minute, *second, {}};
  if (at(name, p) == '.' && isDigit(at(name, p + 1))) {
    const std::size_t fraction = digitRun(name, p + 1);
    if (fraction > kMaxFractionDigits) return std::nullopt;
    time.millisecond = fractionMilliseconds(name.substr(p + 1, fraction));
    p += 1 + fraction;
  }
  if (isDigit(at(name, p))) return std::nullopt;
  if (const auto meridiem = meridiemAt(name, p)) {
    if (time.hour < 1 || time.hour > 12) return std::nullopt;
    time.hour = time.hour % 12 + meridiem->first;
  } else if (hourDigits != 2) {
    return std::nullopt;
  }
  if (!timeExists(time.hour, time.minute, time.second)) return std::nullopt;
  return time;
}

std::optional<NameTime> timeAt(std::string_view name, std::size_t pos) {
  if (auto time = compactTimeAt(name, pos)) return time;
  return separatedTimeAt(name, pos);
}

// The end of one word of the words between a date and its time, or nullopt.
std::optional<std::size_t> wordEnd(std::string_view name, std::size_t pos) {
  std::size_t end = pos;
  while (end < name.size() && end - pos < kMaxWordLength &&
         (isAsciiLetter(name[end]) || static_cast<unsigned char>(name[end]) >= 0x80)) {
    ++end;
  }
  if (end == pos) return std::nullopt;
  if (at(name, end) == '.') ++end;
  return end;
}

// The time behind a date that ends at `pos`.
std::optional<NameTime> timeAfterDate(std::string_view name, std::size_t pos) {
  const char separator = at(name, pos);
  if (separator != ' ' && separator != '_' && separator != '-' && separator != '.' &&
      separator != 'T') {
    return std::nullopt;
  }
  if (auto time = timeAt(name, pos + 1)) return time;
  if (separator != ' ') return std::nullopt;
  std::size_t p = pos + 1;
  for (int word = 0; word < kMaxWords; ++word) {
    const auto end = wordEnd(name, p);
    if (!end || at(name, *end) != ' ') return std::nullopt;
    p = *end + 1;
    // Writers that put words there write the time with separators; a run of digits behind
    // words is more likely a second date or a counter.
    if (auto time = separatedTimeAt(name, p)) return time;
  }
  return std::nullopt;
}

bool plausibleDate(int year, int month, int day) {
  return year >= kFirstNameYear && year <= kLastNameYear && dateExists(year, month, day);
}

constexpr std::size_t kUnixSecondsDigits = 10;
constexpr std::size_t kUnixMillisecondsDigits = 13;

// The date in UTC of a Unix time of 10 or 13 digits at `pos` within the years of rule 4.
std::optional<NameDate> unixTimeAt(std::string_view name, std::size_t pos, std::size_t run) {
  std::int64_t value = 0;
  for (std::size_t i = 0; i < run; ++i) value = value * 10 + (name[pos + i] - '0');
  const std::int64_t ms = run == kUnixMillisecondsDigits ? value : value * 1000;
  const auto t = decodeDateTime(millisecondsToValue(ms + kUnixEpochDay * kMsPerDay));
  if (!t || t->year < kFirstUnixNameYear || t->year >= kLastUnixNameYear) return std::nullopt;
  NameTime time{t->hour, t->minute, t->second, std::nullopt};
  if (run == kUnixMillisecondsDigits) time.millisecond = t->millisecond;
  return NameDate{t->year, t->month, t->day, time, true};
}

// The date (and time) whose first digit is at `pos`, not behind another digit.
std::optional<NameDate> dateAt(std::string_view name, std::size_t pos) {
  const std::size_t run = digitRun(name, pos);
  if (run == kUnixSecondsDigits || run == kUnixMillisecondsDigits) {
    return unixTimeAt(name, pos, run);
  }
  if (run == kCompactDateDigits ||
      (run >= kCompactDateDigits + kCompactTimeDigits &&
       run <= kCompactDateDigits + kCompactTimeDigits + kMaxFractionDigits)) {
    NameDate date{*number(name, pos, 4), *number(name, pos + 4, 2), *number(name, pos + 6, 2), {}};
    if (!plausibleDate(date.year, date.month, date.day)) return std::nullopt;
    date.time = run == kCompactDateDigits ? timeAfterDate(name, pos + run)
                                          : compactTimeAt(name, pos + kCompactDateDigits);
    return date;
  }
  if (run != 4) return std::nullopt;
  const char separator = at(name, pos + 4);
  if (separator != '-' && separator != '_' && separator != '.') return std::nullopt;
  const auto month = number(name, pos + 5, 2);
  const auto day = at(name, pos + 7) == separator ? number(name, pos + 8, 2) : std::nullopt;
  if (!month || !day || isDigit(at(name, pos + 10))) return std::nullopt;
  NameDate date{*number(name, pos, 4), *month, *day, {}};
  if (!plausibleDate(date.year, date.month, date.day)) return std::nullopt;
  date.time = timeAfterDate(name, pos + 10);
  return date;
}

enum class Field { Year4, Year2, Month, Day, Hour, Minute, Second, Millisecond, Count };
constexpr auto kFieldCount = static_cast<std::size_t>(Field::Count);

enum class TokenKind { Literal, AnyChar, AnyRun, Digits };

struct Token {
  TokenKind kind = TokenKind::Literal;
  char literal = 0;
  Field field = Field::Year4;
  std::size_t width = 0;
};

struct FieldSpelling {
  char letter;
  std::size_t width;
  Field field;
};

constexpr std::array<FieldSpelling, 8> kFieldSpellings = {{
    {'Y', 4, Field::Year4},
    {'Y', 2, Field::Year2},
    {'M', 2, Field::Month},
    {'D', 2, Field::Day},
    {'h', 2, Field::Hour},
    {'m', 2, Field::Minute},
    {'s', 2, Field::Second},
    {'f', 3, Field::Millisecond},
}};

bool isFieldLetter(char c) {
  for (const FieldSpelling& s : kFieldSpellings) {
    if (s.letter == c) return true;
  }
  return false;
}

struct CompiledPattern {
  std::vector<Token> tokens;
  std::array<bool, kFieldCount> has{};
  NamePatternProblem problem = NamePatternProblem::None;
};

bool has(const CompiledPattern& p, Field f) { return p.has[static_cast<std::size_t>(f)]; }

// The first problem of the fields a pattern names, in the order the user would mend them.
NamePatternProblem fieldProblem(const CompiledPattern& p) {
  if (!(has(p, Field::Year4) || has(p, Field::Year2)) || !has(p, Field::Month) ||
      !has(p, Field::Day)) {
    return NamePatternProblem::MissingDate;
  }
  const bool anyTime = has(p, Field::Minute) || has(p, Field::Second) || has(p, Field::Millisecond);
  if (anyTime && !has(p, Field::Hour)) return NamePatternProblem::TimeWithoutHour;
  if (has(p, Field::Hour) && !has(p, Field::Minute)) return NamePatternProblem::HourWithoutMinute;
  if (has(p, Field::Millisecond) && !has(p, Field::Second)) {
    return NamePatternProblem::FractionWithoutSecond;
  }
  return NamePatternProblem::None;
}

CompiledPattern compile(std::string_view pattern) {
  CompiledPattern p;
  if (pattern.empty()) {
    p.problem = NamePatternProblem::Empty;
    return p;
  }
  if (pattern.size() > kMaxPatternLength) {
    p.problem = NamePatternProblem::TooLong;
    return p;
  }
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '\\') {
      if (i + 1 == pattern.size()) {
        p.problem = NamePatternProblem::TrailingEscape;
        return p;
      }
      p.tokens.push_back({TokenKind::Literal, pattern[i + 1], {}, 0});
      i += 2;
    } else if (c == '?') {
      p.tokens.push_back({TokenKind::AnyChar, 0, {}, 0});
      ++i;
    } else if (c == '*') {
      if (p.tokens.empty() || p.tokens.back().kind != TokenKind::AnyRun) {
        p.tokens.push_back({TokenKind::AnyRun, 0, {}, 0});
      }
      ++i;
    } else if (isFieldLetter(c)) {
      std::size_t run = 1;
      while (i + run < pattern.size() && pattern[i + run] == c) ++run;
      if (run == 1) {
        p.tokens.push_back({TokenKind::Literal, c, {}, 0});
      } else {
        const FieldSpelling* spelling = nullptr;
        for (const FieldSpelling& s : kFieldSpellings) {
          if (s.letter == c && s.width == run) spelling = &s;
        }
        if (spelling == nullptr) {
          p.problem = NamePatternProblem::UnknownField;
          return p;
        }
        // One year in whichever width.
        const bool year = spelling->field == Field::Year4 || spelling->field == Field::Year2;
        if (has(p, spelling->field) || (year && (has(p, Field::Year4) || has(p, Field::Year2)))) {
          p.problem = NamePatternProblem::RepeatedField;
          return p;
        }
        p.has[static_cast<std::size_t>(spelling->field)] = true;
        p.tokens.push_back({TokenKind::Digits, 0, spelling->field, run});
      }
      i += run;
    } else {
      p.tokens.push_back({TokenKind::Literal, c, {}, 0});
      ++i;
    }
  }
  p.problem = fieldProblem(p);
  return p;
}

// The bytes of the UTF-8 sequence at `pos`; 1 for a byte that starts none.
std::size_t characterLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    length = 2;
  }
  if (length > text.size() - pos) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

class PatternMatcher {
 public:
  PatternMatcher(const CompiledPattern& pattern, std::string_view name)
      : m_pattern(pattern), m_tokens(pattern.tokens), m_name(name) {}

  std::optional<NameDate> run() {
    if (!match(0, 0)) return std::nullopt;
    return m_result;
  }

 private:
  bool match(std::size_t token, std::size_t pos) {
    if (++m_steps > kMaxMatchSteps) return false;
    if (token == m_tokens.size()) return pos == m_name.size() && accept();
    const Token& t = m_tokens[token];
    switch (t.kind) {
      case TokenKind::Literal:
        return pos < m_name.size() && lowerAscii(m_name[pos]) == lowerAscii(t.literal) &&
               match(token + 1, pos + 1);
      case TokenKind::AnyChar:
        return pos < m_name.size() && match(token + 1, pos + characterLength(m_name, pos));
      case TokenKind::AnyRun:
        for (std::size_t end = pos; end <= m_name.size(); ++end) {
          if (match(token + 1, end)) return true;
          if (m_steps > kMaxMatchSteps) return false;
        }
        return false;
      case TokenKind::Digits: {
        const auto value = number(m_name, pos, t.width);
        if (!value) return false;
        m_values[static_cast<std::size_t>(t.field)] = *value;
        return match(token + 1, pos + t.width);
      }
    }
    return false;
  }

  // Takes the fields of a whole match when they form a valid date and time.
  bool accept() {
    const auto value = [this](Field f) { return m_values[static_cast<std::size_t>(f)]; };
    const auto present = [this](Field f) { return has(m_pattern, f); };
    NameDate date;
    if (present(Field::Year4)) {
      date.year = value(Field::Year4);
    } else {
      const int yy = value(Field::Year2);
      date.year = yy >= kTwoDigitPivot ? 1900 + yy : 2000 + yy;
    }
    date.month = value(Field::Month);
    date.day = value(Field::Day);
    if (date.year < 1 || !dateExists(date.year, date.month, date.day)) return false;
    if (present(Field::Hour)) {
      NameTime time{value(Field::Hour), value(Field::Minute), value(Field::Second), {}};
      if (!timeExists(time.hour, time.minute, time.second)) return false;
      if (present(Field::Millisecond)) time.millisecond = value(Field::Millisecond);
      date.time = time;
    }
    m_result = date;
    return true;
  }

  const CompiledPattern& m_pattern;
  const std::vector<Token>& m_tokens;
  std::string_view m_name;
  std::array<int, kFieldCount> m_values{};
  int m_steps = 0;
  NameDate m_result;
};

}  // namespace

DateTimeValue nameDateValue(const NameDate& date) {
  const NameTime time = date.time.value_or(NameTime{});
  return encodeDateTime(date.year, date.month, date.day, time.hour, time.minute, time.second,
                        time.millisecond.value_or(0))
      .value_or(0.0);
}

std::optional<NameDate> DateFromName(std::string_view name) {
  if (name.size() > kMaxNameLength) return std::nullopt;
  std::size_t pos = 0;
  while (pos < name.size()) {
    if (!isDigit(name[pos])) {
      ++pos;
      continue;
    }
    if (auto date = dateAt(name, pos)) {
      if (date->time && name.starts_with("PXL_")) date->utc = true;
      return date;
    }
    pos += digitRun(name, pos);
  }
  return std::nullopt;
}

std::optional<platform::TimeStamp> nameDateInstant(const NameDate& date) {
  if (!date.utc || !date.time) return std::nullopt;
  const std::int64_t ms = valueToMilliseconds(nameDateValue(date)) - kUnixEpochDay * kMsPerDay;
  const std::int64_t seconds = floorDiv(ms, 1000);
  return platform::TimeStamp{seconds, static_cast<std::uint32_t>(ms - seconds * 1000) * 1'000'000u};
}

namespace {

// The folders of `path`, nearest first.
std::vector<std::string_view> foldersOf(std::string_view path) {
  std::vector<std::string_view> folders;
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::size_t slash = path.find_last_of('/');
  while (slash != std::string_view::npos) {
    path = path.substr(0, slash);
    slash = path.find_last_of('/');
    const std::string_view folder = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!folder.empty()) folders.push_back(folder);
  }
  return folders;
}

std::optional<int> wholeNumber(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return std::nullopt;
  return number(text, 0, digits);
}

}  // namespace

std::optional<NameDate> DateFromFolders(std::string_view path) {
  const std::vector<std::string_view> folders = foldersOf(path);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (auto date = DateFromName(folders[i]))
      return NameDate{date->year, date->month, date->day, std::nullopt};
    if (i + 2 < folders.size()) {
      const auto day = wholeNumber(folders[i], 2);
      const auto month = wholeNumber(folders[i + 1], 2);
      const auto year = wholeNumber(folders[i + 2], 4);
      if (day && month && year && plausibleDate(*year, *month, *day)) {
        return NameDate{*year, *month, *day, std::nullopt};
      }
    }
  }
  return std::nullopt;
}

std::optional<NameDate> DateFromName(std::string_view name, std::string_view pattern) {
  if (name.size() > kMaxNameLength) return std::nullopt;
  const CompiledPattern compiled = compile(pattern);
  if (compiled.problem != NamePatternProblem::None) return std::nullopt;
  return PatternMatcher(compiled, name).run();
}

NamePatternProblem checkNamePattern(std::string_view pattern) { return compile(pattern).problem; }

std::string_view namePatternProblemText(NamePatternProblem problem) {
  switch (problem) {
    case NamePatternProblem::None:
      return {};
    case NamePatternProblem::Empty:
      return i18n::trNoop("The name pattern is empty.");
    case NamePatternProblem::TooLong:
      return i18n::trNoop("The name pattern is too long.");
    case NamePatternProblem::UnknownField:
      return i18n::trNoop(
          "The name pattern has a run of field letters that is no field (fields are YYYY, "
          "YY, MM, DD, hh, mm, ss, fff; write \\x for a letter x as text).");
    case NamePatternProblem::RepeatedField:
      return i18n::trNoop("The name pattern has a field twice.");
    case NamePatternProblem::MissingDate:
      return i18n::trNoop(
          "The name pattern needs a year (YYYY or YY), a month (MM) and a day (DD).");
    case NamePatternProblem::TimeWithoutHour:
      return i18n::trNoop(
          "The name pattern has minutes, seconds or milliseconds without an hour (hh).");
    case NamePatternProblem::HourWithoutMinute:
      return i18n::trNoop("The name pattern has an hour (hh) without minutes (mm).");
    case NamePatternProblem::FractionWithoutSecond:
      return i18n::trNoop("The name pattern has milliseconds (fff) without seconds (ss).");
    case NamePatternProblem::TrailingEscape:
      return i18n::trNoop("The name pattern ends with \\, which must be followed by a character.");
  }
  return {};
}

}  // namespace tavik::engine
