// A time zone's rules: the offset from UTC in force at any instant, and the instant a wall-clock
// reading names. Built from a zone file (parseTzif, ZoneFile.h) or as a fixed offset.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/PosixZoneRule.h"

namespace tavik::engine {

class ZoneRules {
 public:
  // A zone whose offset is always `seconds` east of UTC (clamped to ±kMaxZoneOffset).
  static ZoneRules fixed(std::int32_t seconds);

  // A zone of explicit changes: `initialOffset` before the first change, each change's offset
  // from its instant on; from the last change on (or always, without changes) `footer` decides
  // when there is one. `changes` must be in ascending order of their instants and offsets within
  // ±kMaxZoneOffset, as parseTzif makes them.
  ZoneRules(std::int32_t initialOffset, std::vector<ZoneChange> changes,
            std::optional<PosixZoneRule> footer);

  // Seconds east of UTC in force at the instant `utcSeconds` (seconds since 1970).
  std::int32_t offsetAt(std::int64_t utcSeconds) const;

  // The instant (seconds since 1970, UTC) that the wall-clock reading `wallSeconds` (seconds
  // since 1970 as if the wall clock were UTC) names in this zone:
  // - a reading that occurs twice, when the clocks go back, is its earlier occurrence (still
  //   with the offset before the change);
  // - a reading the clocks skip, when they go forward, is read with the offset in force before
  //   the gap, so 02:30 on Berlin's spring night becomes 01:30 UTC, 03:30 summer time.
  std::int64_t utcOfWall(std::int64_t wallSeconds) const;

  // Both queries take instants and readings within ±kZoneRangeSeconds and clamp beyond.

 private:
  // The instants in (from, to] at which the offset may change.
  std::vector<std::int64_t> changesBetween(std::int64_t from, std::int64_t to) const;

  std::int32_t m_initialOffset = 0;
  std::vector<ZoneChange> m_changes;
  std::optional<PosixZoneRule> m_footer;
};

}  // namespace tavik::engine
