#include "engine/Conversion.h"

#include <chrono>

#include "engine/Options.h"
#include "platform/TimeZone.h"

namespace tavik::engine {
namespace {

constexpr std::int64_t kMsFrom1601To1970 = platform::kFileTimeEpochOffset * 1000;
constexpr std::int64_t kTicksPerMs = 10'000;
constexpr std::int64_t kMsFrom1899To1970 = kUnixEpochDay * kMsPerDay;

}  // namespace

bool usesZoneRules(std::string_view activeConversion) {
  return activeConversion == kSystemTimeToTzSpecificLocalTime;
}

std::int32_t localOffsetAt(std::string_view activeConversion, std::int64_t utcSeconds) {
  return static_cast<std::int32_t>(usesZoneRules(activeConversion)
                                       ? platform::utcOffsetAt(utcSeconds)
                                       : platform::currentUtcOffset());
}

DateTimeValue ConvertFromFileTime(std::string_view activeConversion, FileTime fileTime) {
  const std::int64_t utcMs = static_cast<std::int64_t>(fileTime / kTicksPerMs) - kMsFrom1601To1970;
  const std::int64_t offset = localOffsetAt(activeConversion, floorDiv(utcMs, 1000));
  return millisecondsToValue(utcMs + offset * 1000 + kMsFrom1899To1970);
}

std::optional<FileTime> ConvertToFileTime(std::string_view activeConversion, DateTimeValue value) {
  if (!decodeDateTime(value)) return std::nullopt;
  const std::int64_t localMs = valueToMilliseconds(value) - kMsFrom1899To1970;
  std::int64_t utcMs = 0;
  if (usesZoneRules(activeConversion)) {
    const std::int64_t localSeconds = floorDiv(localMs, 1000);
    utcMs = platform::localToUtc(localSeconds) * 1000 + (localMs - localSeconds * 1000);
  } else {
    utcMs = localMs - platform::currentUtcOffset() * 1000;
  }
  if (utcMs < -kMsFrom1601To1970) return std::nullopt;
  return static_cast<FileTime>(utcMs + kMsFrom1601To1970) * kTicksPerMs;
}

DateTimeValue localNow() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const std::int64_t offset = platform::utcOffsetAt(floorDiv(ms, 1000));
  return millisecondsToValue(ms + offset * 1000 + kMsFrom1899To1970);
}

}  // namespace tavik::engine
