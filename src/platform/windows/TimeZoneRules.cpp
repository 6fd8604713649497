// The zone's offsets through the system's own conversions: the current one as
// FileTimeToLocalFileTime gives it, the one at an instant by the rules of that instant's year
// (GetDynamicTimeZoneInformation, GetTimeZoneInformationForYear,
// SystemTimeToTzSpecificLocalTime), as the system converts dates itself.
#include <windows.h>

#include "platform/FileTime.h"
#include "platform/TimeZone.h"

namespace tavik::platform {
namespace {

FILETIME fileTimeOf(std::int64_t utcSeconds) {
  const FileTime ft = fileTimeFromStamp(TimeStamp{utcSeconds, 0});
  FILETIME out{};
  out.dwLowDateTime = static_cast<DWORD>(ft & 0xFFFFFFFFu);
  out.dwHighDateTime = static_cast<DWORD>(ft >> 32);
  return out;
}

std::int64_t ticksOf(const FILETIME& ft) {
  return static_cast<std::int64_t>((std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
}

}  // namespace

std::int64_t utcOffsetAt(std::int64_t utcSeconds) {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  if (::GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return 0;
  const FILETIME utc = fileTimeOf(utcSeconds);
  SYSTEMTIME utcParts{};
  if (utcSeconds < -kFileTimeEpochOffset || !::FileTimeToSystemTime(&utc, &utcParts)) {
    return -std::int64_t{zone.Bias} * 60;
  }
  TIME_ZONE_INFORMATION rules{};
  if (!::GetTimeZoneInformationForYear(utcParts.wYear, &zone, &rules)) {
    return -std::int64_t{zone.Bias} * 60;
  }
  SYSTEMTIME localParts{};
  FILETIME local{};
  if (!::SystemTimeToTzSpecificLocalTime(&rules, &utcParts, &localParts) ||
      !::SystemTimeToFileTime(&localParts, &local)) {
    return -std::int64_t{rules.Bias} * 60;
  }
  return (ticksOf(local) - ticksOf(utc)) / kFileTimeTicksPerSecond;
}

std::int64_t currentUtcOffset() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  FILETIME local{};
  if (!::FileTimeToLocalFileTime(&now, &local)) return 0;
  // Both carry the same fraction of a second; the offset is whole minutes.
  return (ticksOf(local) - ticksOf(now)) / kFileTimeTicksPerSecond;
}

}  // namespace tavik::platform
