// The date a file's name carries: photos saved from messengers, screenshots and phone cameras
// often have their date only there.
//
// The name rule (DateFromName without a pattern). Only the name is looked at, never its folder.
// 1. The date is the first place in the name, read from the left, where, not directly after
//    another digit,
//    - a run of exactly 8 digits "yyyymmdd" stands, or
//    - a run of 14 to 23 digits stands: "yyyymmdd" directly followed by "hhmmss" and 0 to 9
//      fraction digits, or
//    - 4, 2 and 2 digits "yyyy-mm-dd" separated twice by the same one of "-", "_", "." stand,
//      not directly followed by another digit,
//    and form a date that exists in a year from kFirstNameYear to kLastNameYear. Digits that
//    do not are passed over and the search goes on behind them.
// 2. Behind a date of 8 digits or of the separated form, the time follows one separator (" ",
//    "_", "-", ".", "T") as
//    - a run of 6 to 15 digits: "hhmmss" and 0 to 9 fraction digits, or
//    - "hh.mm.ss" with the same one of ".", ":", "-", "_" twice, then optionally "." and 1 to 9
//      fraction digits, not directly followed by another digit; then optionally " AM" or " PM"
//      (a space or a narrow no-break space before it, any letter case), which makes a clock
//      of 12 hours (hours 1 to 12, also written with one digit);
//    or behind a space and one or two short words each followed by a space (" at ", " um ",
//    " a las ": words of up to 8 letters, optionally ending in ".") in the second form only.
// 3. A time that does not exist (hour 24, minute 60, second 60) or is missing leaves the date
//    alone: the result has a date and no time, and only the calendar date is to be taken. A
//    later date in the name is not looked for.
// 4. A run of exactly 13 digits (milliseconds) or 10 digits (seconds) since 1970-01-01 UTC, as
//    messengers and web downloads name files ("1581270440551-photo.jpg"), is that instant when
//    it falls from kFirstUnixNameYear up to kLastUnixNameYear; the result is in UTC.
// 5. A name that begins with "PXL_" (the camera of Pixel phones) shows its time in UTC.
// Milliseconds come from the first three fraction digits (fewer are padded: ".5" is 500 ms).
//
// The pattern language (DateFromName with a pattern), matched against the whole name:
//   YYYY  4-digit year (0001 to 9999)       hh  hour, 2 digits
//   YY    2-digit year: 69..99 are 1969 to  mm  minute, 2 digits
//         1999, 00..68 are 2000 to 2068     ss  second, 2 digits
//   MM    month, 2 digits                   fff milliseconds, 3 digits
//   DD    day, 2 digits
//   ?     any one character (one UTF-8 sequence)
//   *     any run of characters, also none; the shortest one that gives a valid date is taken,
//         so the leftmost date in the name wins
//   \x    the character x itself (to write a field letter as text: "Su\mmer")
// Every other character stands for itself; ASCII letters match either case. A run of two or
// more of one field letter (Y, M, D, h, m, s, f) must be one of the fields above. Year, month
// and day are required, each field appears at most once; a time needs hh and mm, ss defaults to
// 0, fff needs ss. A name that matches but whose fields form no valid date or time gives
// nullopt, as does a pattern with a problem (checkNamePattern tells which) and a search that
// grows out of bounds (a dozen "*" against a long name).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/DateTimeValue.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

// The years the name rule accepts; digits outside are counters and numbers, not dates.
inline constexpr int kFirstNameYear = 1900;
inline constexpr int kLastNameYear = 2100;
// The years a Unix time in a name may fall in: from the first of them up to, not into, the last.
inline constexpr int kFirstUnixNameYear = 2000;
inline constexpr int kLastUnixNameYear = 2100;

// Longest name and pattern looked at; longer ones give nullopt (a file name holds 255 bytes).
inline constexpr std::size_t kMaxNameLength = 1024;
inline constexpr std::size_t kMaxPatternLength = 256;

struct NameTime {
  int hour = 0, minute = 0, second = 0;
  std::optional<int> millisecond;  // 0 .. 999; nullopt when the name has no fraction

  friend bool operator==(const NameTime&, const NameTime&) = default;
};

// Always a date that exists; the time, when present, lies within the day.
struct NameDate {
  int year = 0, month = 0, day = 0;
  std::optional<NameTime> time;  // nullopt: the name has the calendar date only
  // The date and time are UTC's, not the local clock's (rules 4 and 5; only with a time).
  bool utc = false;

  friend bool operator==(const NameDate&, const NameDate&) = default;
};

// The value of the date (midnight when it has no time; milliseconds 0 when it has none), on the
// clock the name shows it on (UTC's for a date in UTC).
DateTimeValue nameDateValue(const NameDate& date);

// The instant a date in UTC with its time names; nullopt for any other date.
std::optional<platform::TimeStamp> nameDateInstant(const NameDate& date);

// The calendar date a file's folders give it: the nearest folder whose name holds a date by the
// name rule (its time is dropped), or three folders "yyyy/mm/dd" in a row. `path` is the file's
// whole path; its own name is not looked at. Nullopt when no folder gives one.
std::optional<NameDate> DateFromFolders(std::string_view path);

// The date of a file name by the name rule above; nullopt when it has none.
std::optional<NameDate> DateFromName(std::string_view name);

// The date of a file name by a user's pattern; nullopt when the pattern has a problem, the name
// does not match it, or its fields form no valid date.
std::optional<NameDate> DateFromName(std::string_view name, std::string_view pattern);

enum class NamePatternProblem {
  None,
  Empty,
  TooLong,            // more than kMaxPatternLength bytes
  UnknownField,       // a run of field letters that is no field ("YYY", "ff")
  RepeatedField,      // a field twice ("YYYYMMDD_HHMMSS" has MM twice)
  MissingDate,        // no year, month or day
  TimeWithoutHour,    // mm, ss or fff without hh
  HourWithoutMinute,  // hh without mm
  FractionWithoutSecond,
  TrailingEscape,  // "\" as the last character
};

// The first problem of a pattern, None when it can be used.
NamePatternProblem checkNamePattern(std::string_view pattern);

// An English sentence for the user, as a message key for the catalogue.
std::string_view namePatternProblemText(NamePatternProblem problem);

}  // namespace tavik::engine
