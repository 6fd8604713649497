// A zone's rule in the form of the POSIX TZ variable ("CET-1CEST,M3.5.0,M10.5.0/3"), as the
// footer of a zone file gives it for the instants after the file's last transition.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavik::engine {

// Offsets are kept below 26 hours either way, as zone files keep them.
inline constexpr std::int32_t kMaxZoneOffset = 26 * 3600 - 1;

// Instants and wall-clock readings are taken within this many seconds of 1970 (about 15,800
// years either way, far beyond any date a file carries); the zone queries clamp to it.
inline constexpr std::int64_t kZoneRangeSeconds = 500'000'000'000;

// From `utc` (seconds since 1970) on, the zone's offset is `offsetAfter` seconds east of UTC.
struct ZoneChange {
  std::int64_t utc = 0;
  std::int32_t offsetAfter = 0;

  friend bool operator==(const ZoneChange&, const ZoneChange&) = default;
};

// The day of the year a rule changes on.
struct RuleDay {
  enum class Form : std::uint8_t {
    Julian,        // "Jn": day n of 1..365, February 29 never counted
    ZeroBased,     // "n": day n of 0..365, February 29 counted in leap years
    MonthWeekDay,  // "Mm.w.d": weekday d (0 = Sunday) of week w (5 = the last) of month m
  };
  Form form = Form::MonthWeekDay;
  int number = 0;  // n, or the month m
  int week = 0;
  int weekday = 0;
  std::int32_t time = 2 * 3600;  // local time of the change, seconds; may be negative or past 24h

  friend bool operator==(const RuleDay&, const RuleDay&) = default;
};

struct PosixZoneRule {
  std::int32_t standardOffset = 0;  // seconds east of UTC
  bool hasDaylight = false;
  std::int32_t daylightOffset = 0;  // seconds east of UTC, with hasDaylight
  RuleDay start;                    // daylight time begins, at a time in standard time
  RuleDay end;                      // daylight time ends, at a time in daylight time

  // The offset the rule gives at the instant (clamped to kZoneRangeSeconds).
  std::int32_t offsetAt(std::int64_t utc) const;

  // The rule's changes in the years `firstYear` to `lastYear` (nothing without daylight time),
  // in the order of their instants.
  std::vector<ZoneChange> changes(int firstYear, int lastYear) const;

  // The calendar year of the instant in the zone's standard time.
  int yearOf(std::int64_t utc) const;

  friend bool operator==(const PosixZoneRule&, const PosixZoneRule&) = default;
};

// The rule of a TZ text: "std offset [dst [offset] ,start[/time],end[/time]]", names of three or
// more letters or in angle brackets ("<+0330>"), offsets west of UTC as POSIX writes them, rule
// times from -167 to 167 hours as zone files of version 3 on allow. A text with daylight time but
// no rule is refused, as is anything else that does not follow the form. Nullopt when refused.
std::optional<PosixZoneRule> parsePosixZoneRule(std::string_view text);

}  // namespace tavik::engine
