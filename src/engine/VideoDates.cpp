#include "engine/VideoDates.h"

#include "engine/Conversion.h"
#include "engine/CopyShift.h"
#include "platform/FileTime.h"

namespace tavik::engine {

DateTimeValue VideoLocalDate(const OptionSet& options, const media::StoredDate& date) {
  if (!date.instant) return 0;
  return ConvertFromFileTime(options.ActiveConversion(),
                             platform::fileTimeFromStamp(*date.instant));
}

media::DateTarget VideoTarget(const OptionSet& options, DateChange change, DateTimeValue before,
                              DateTimeValue after) {
  if (after == 0) return {};
  if (ShiftsEachCopy(change)) {
    if (const auto shift = ShiftBetween(before, after)) {
      return {media::TargetValue::Date, {*shift, 0, 0, std::nullopt}};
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
  return {media::TargetValue::Date, {wall, 0, 0, instant}};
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
