#include "engine/ZoneRules.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tavik::engine {
namespace {

std::int64_t clampToRange(std::int64_t seconds) {
  return std::clamp(seconds, -kZoneRangeSeconds, kZoneRangeSeconds);
}

// The first change after `utc`.
std::vector<ZoneChange>::const_iterator firstAfter(const std::vector<ZoneChange>& changes,
                                                   std::int64_t utc) {
  return std::upper_bound(changes.begin(), changes.end(), utc,
                          [](std::int64_t value, const ZoneChange& c) { return value < c.utc; });
}

}  // namespace

ZoneRules ZoneRules::fixed(std::int32_t seconds) {
  return {std::clamp(seconds, -kMaxZoneOffset, kMaxZoneOffset), {}, std::nullopt};
}

ZoneRules::ZoneRules(std::int32_t initialOffset, std::vector<ZoneChange> changes,
                     std::optional<PosixZoneRule> footer)
    : m_initialOffset(initialOffset), m_changes(std::move(changes)), m_footer(footer) {}

std::int32_t ZoneRules::offsetAt(std::int64_t utcSeconds) const {
  const std::int64_t t = clampToRange(utcSeconds);
  if (m_footer && (m_changes.empty() || t >= m_changes.back().utc)) return m_footer->offsetAt(t);
  const auto after = firstAfter(m_changes, t);
  return after == m_changes.begin() ? m_initialOffset : std::prev(after)->offsetAfter;
}

std::vector<std::int64_t> ZoneRules::changesBetween(std::int64_t from, std::int64_t to) const {
  std::vector<std::int64_t> instants;
  for (auto it = firstAfter(m_changes, from); it != m_changes.end() && it->utc <= to; ++it) {
    instants.push_back(it->utc);
  }
  if (m_footer) {
    const std::int64_t footerFrom =
        m_changes.empty() ? std::numeric_limits<std::int64_t>::min() : m_changes.back().utc;
    for (const ZoneChange& c :
         m_footer->changes(m_footer->yearOf(from) - 2, m_footer->yearOf(to) + 1)) {
      if (c.utc > from && c.utc <= to && c.utc > footerFrom) instants.push_back(c.utc);
    }
    std::sort(instants.begin(), instants.end());
    instants.erase(std::unique(instants.begin(), instants.end()), instants.end());
  }
  return instants;
}

std::int64_t ZoneRules::utcOfWall(std::int64_t wallSeconds) const {
  const std::int64_t wall = clampToRange(wallSeconds);
  // Every offset is smaller than the window, so the instant sought lies inside it. The window is
  // cut into spans of one offset each; a span holds the reading when the reading less the span's
  // offset falls inside it.
  constexpr std::int64_t kWindow = kMaxZoneOffset + 1;
  const std::int64_t from = wall - kWindow;
  const std::int64_t to = wall + kWindow;
  std::vector<std::int64_t> starts{from};
  const std::vector<std::int64_t> changes = changesBetween(from, to);
  starts.insert(starts.end(), changes.begin(), changes.end());

  std::int32_t beforeGap = offsetAt(from);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::int64_t start = starts[i];
    const std::int64_t end = i + 1 < starts.size() ? starts[i + 1] : to + 1;
    const std::int32_t offset = offsetAt(start);
    const std::int64_t instant = wall - offset;
    // Spans in order of time: the first that holds the reading gives its earlier occurrence.
    if (instant >= start && instant < end) return instant;
    // A span whose wall clock ended before the reading: the last such one is the offset in
    // force before the gap the reading falls into.
    if (end + offset <= wall) beforeGap = offset;
  }
  return wall - beforeGap;
}

}  // namespace tavik::engine
