#include "engine/VideoDates.h"

#include "engine/Conversion.h"
#include "engine/CopyShift.h"
#include "platform/FileTime.h"

namespace tavik::engine {

namespace {

constexpr std::int64_t kMsFrom1899To1970 = kUnixEpochDay * kMsPerDay;

// A header that keeps local time holds the wall clock's reading as if it were UTC.
DateTimeValue wallOfHeader(const platform::TimeStamp& stamp) {
  return millisecondsToValue(stamp.milliseconds() + kMsFrom1899To1970);
}

std::optional<platform::TimeStamp> headerOfWall(DateTimeValue wall) {
  if (!decodeDateTime(wall)) return std::nullopt;
  const std::int64_t ms = valueToMilliseconds(wall) - kMsFrom1899To1970;
  const std::int64_t seconds = floorDiv(ms, 1000);
  return platform::TimeStamp{seconds, static_cast<std::uint32_t>(ms - seconds * 1000) * 1'000'000u};
}

}  // namespace

DateTimeValue VideoLocalDate(const OptionSet& options, const media::StoredDate& date) {
  if (!date.instant) return 0;
  // Apple's key names its offset: its instant holds whatever the headers keep.
  if (options.OptVideoLocalTime && !date.offset) return wallOfHeader(*date.instant);
  return ConvertFromFileTime(options.ActiveConversion(),
                             platform::fileTimeFromStamp(*date.instant));
}

media::DateTarget VideoTarget(const OptionSet& options, DateChange change, DateTimeValue before,
                              DateTimeValue after) {
  if (after == 0) return {};
  if (ShiftsEachCopy(change)) {
    if (const auto shift = ShiftBetween(before, after)) {
      return {media::TargetValue::Date,
              {*shift, 0, 0, std::nullopt, std::nullopt, false, std::nullopt}};
    }
  }
  const std::string& conversion = options.ActiveConversion();
  const auto fileTime = ConvertToFileTime(conversion, after);
  const auto t = decodeDateTime(after);
  if (!fileTime || !t) return {media::TargetValue::Unshowable, {}};
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  const std::int32_t offset = localOffsetAt(conversion, instant.seconds);
  const media::XmpNewDate wall{t->year,
                               t->month,
                               t->day,
                               t->hour,
                               t->minute,
                               t->second,
                               static_cast<std::uint32_t>(t->millisecond) * 1'000'000u,
                               offset};
  media::DateChange copies{wall, 0, 0, instant, std::nullopt, false, std::nullopt};
  if (options.OptVideoLocalTime) copies.headerInstant = headerOfWall(after);
  return {media::TargetValue::Date, copies};
}

void FollowDateTaken(const Engine& engine, const ItemDates& before, ItemDates& current) {
  const KindFlags& targets = engine.plan.exif.targets;
  if (!isSet(targets, DateKind::ExifDto) || !isSet(targets, DateKind::ExifDtd)) return;
  const auto shift = ShiftsEachCopy(engine.change)
                         ? ShiftBetween(before[DateKind::ExifDto], current[DateKind::ExifDto])
                         : std::nullopt;
  current[DateKind::ExifDtd] =
      shift && before[DateKind::ExifDtd] != 0
          ? millisecondsToValue(valueToMilliseconds(before[DateKind::ExifDtd]) +
                                shift->milliseconds)
          : current[DateKind::ExifDto];
}

}  // namespace tavik::engine
