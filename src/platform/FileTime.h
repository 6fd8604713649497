// File times: unsigned 64-bit counts of 100-nanosecond intervals since 1601-01-01 UTC, the
// unit the engine converts from and to. Conversions to and from the file system's TimeStamp.
#pragma once

#include <cstdint>

#include "platform/FileSystem.h"

namespace tavik::platform {

using FileTime = std::uint64_t;

// Seconds from 1601-01-01 to 1970-01-01.
inline constexpr std::int64_t kFileTimeEpochOffset = 11644473600;
inline constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;

// Sub-100-ns parts are dropped. Instants before 1601 clamp to 0.
constexpr FileTime fileTimeFromStamp(const TimeStamp& t) {
  const std::int64_t seconds = t.seconds + kFileTimeEpochOffset;
  if (seconds < 0) return 0;
  return static_cast<FileTime>(seconds) * kFileTimeTicksPerSecond + t.nanoseconds / 100;
}

constexpr TimeStamp stampFromFileTime(FileTime ft) {
  const auto seconds = static_cast<std::int64_t>(ft / kFileTimeTicksPerSecond);
  const auto ticks = static_cast<std::uint32_t>(ft % kFileTimeTicksPerSecond);
  return TimeStamp{seconds - kFileTimeEpochOffset, ticks * 100};
}

}  // namespace tavik::platform
