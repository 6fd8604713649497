// The clock of QuickTime and ISO base media header times: whole seconds since 1904-01-01 00:00
// UTC, held in 32 bits (version-0 boxes) or 64 bits (version-1 boxes).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/FileSystem.h"

namespace tavik::media {

// Seconds from 1904-01-01 00:00 UTC to 1970-01-01 00:00 UTC.
inline constexpr std::int64_t kQuickTimeEpochToUnix = 2'082'844'800;

// The largest count a version-0 field holds: 2040-02-06 06:28:15 UTC.
inline constexpr std::uint64_t kMaxQuickTimeVersion0Seconds = 0xFFFF'FFFF;

// The instant of a count of seconds since 1904; nullopt for counts beyond what a TimeStamp holds.
// A count of 0 is the instant 1904-01-01 00:00 UTC; whether it means "no date" is the field's
// business.
constexpr std::optional<platform::TimeStamp> timeStampFromQuickTime(std::uint64_t seconds) {
  constexpr auto kMaxCount = static_cast<std::uint64_t>(INT64_MAX) + kQuickTimeEpochToUnix;
  if (seconds > kMaxCount) return std::nullopt;
  const auto sinceUnix =
      static_cast<std::int64_t>(seconds - static_cast<std::uint64_t>(kQuickTimeEpochToUnix));
  return platform::TimeStamp{sinceUnix, 0};
}

// The count of whole seconds since 1904 of an instant (its nanoseconds dropped); nullopt before
// 1904-01-01 00:00 UTC.
constexpr std::optional<std::uint64_t> quickTimeFromTimeStamp(const platform::TimeStamp& instant) {
  if (instant.seconds < -kQuickTimeEpochToUnix) return std::nullopt;
  return static_cast<std::uint64_t>(instant.seconds) + kQuickTimeEpochToUnix;
}

}  // namespace tavik::media
