// Offsets of the local time zone from UTC, as the TZ environment variable and the system's
// zone rules give them.
#pragma once

#include <cstdint>

namespace tavik::platform {

// Offset (local minus UTC, in seconds) in force now. Used by the current-offset conversion.
std::int64_t currentUtcOffset();

// Offset the zone's rules give at the UTC instant (seconds since 1970).
std::int64_t utcOffsetAt(std::int64_t utcSeconds);

// The UTC instant of a local wall-clock time (seconds since 1970 of the local time read as if
// it were UTC), by the zone's rules. A local time that occurs twice, when the clocks go back,
// is taken as its first occurrence (still in daylight saving time); one that does not occur,
// when the clocks go forward, is read with the offset in force before the change, so 02:30 on
// a spring-forward night becomes 03:30 summer time.
std::int64_t localToUtc(std::int64_t localSeconds);

}  // namespace tavik::platform
