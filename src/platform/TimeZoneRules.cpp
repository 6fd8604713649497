// The zone's offsets through the C library, which honours TZ.
#include <ctime>

#include "platform/TimeZone.h"

namespace tavik::platform {

std::int64_t utcOffsetAt(std::int64_t utcSeconds) {
  const auto t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

std::int64_t currentUtcOffset() {
  return utcOffsetAt(static_cast<std::int64_t>(std::time(nullptr)));
}

}  // namespace tavik::platform
