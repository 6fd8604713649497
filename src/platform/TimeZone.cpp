#include "platform/TimeZone.h"

namespace tavik::platform {
namespace {

// Zone transitions are further apart than this, so the offsets a day before and a day after
// a local time are the only candidates for it.
constexpr std::int64_t kProbe = 86'400;

}  // namespace

std::int64_t localToUtc(std::int64_t localSeconds) {
  const std::int64_t before = utcOffsetAt(localSeconds - kProbe);
  const std::int64_t after = utcOffsetAt(localSeconds + kProbe);
  const bool beforeFits = utcOffsetAt(localSeconds - before) == before;
  const bool afterFits = utcOffsetAt(localSeconds - after) == after;
  if (beforeFits && afterFits) {
    // Both readings exist: the earlier instant is the one with the larger offset.
    return localSeconds - (before > after ? before : after);
  }
  if (afterFits) return localSeconds - after;
  return localSeconds - before;
}

}  // namespace tavik::platform
