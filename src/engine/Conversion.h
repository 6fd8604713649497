// Conversion between universal file times and local date-time values, by the algorithm the
// option set's ActiveConversion names.
//
// "SystemTimeToTzSpecificLocalTime" (compared with regard to case) converts by the zone's rules
// at the instant converted; any other text by the offset in force at the moment of the call.
#pragma once

#include <optional>
#include <string_view>

#include "engine/DateTimeValue.h"
#include "platform/FileTime.h"

namespace tavik::engine {

using platform::FileTime;

bool usesZoneRules(std::string_view activeConversion);

// The offset from UTC (seconds east) of the local clock that shows the instant `utcSeconds`
// (seconds since 1970), as the conversion reads local time: by the zone's rules at that instant,
// or the offset in force now. A text without a zone shows an instant on this clock.
std::int32_t localOffsetAt(std::string_view activeConversion, std::int64_t utcSeconds);

// Parts below one millisecond are dropped.
DateTimeValue ConvertFromFileTime(std::string_view activeConversion, FileTime fileTime);
// The value is rounded to the millisecond first. Nullopt for a value outside the range of
// file times (before 1601 or beyond year 9999).
std::optional<FileTime> ConvertToFileTime(std::string_view activeConversion, DateTimeValue value);

// The local date and time now, to the millisecond.
DateTimeValue localNow();

}  // namespace tavik::engine
