#include "engine/PhotoDates.h"

#include "engine/Conversion.h"
#include "engine/CopyShift.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

constexpr std::int64_t kMsFrom1899To1970 = kUnixEpochDay * kMsPerDay;

// A wall time in the offset `offset` (seconds east of UTC) as the local date-time the options'
// conversion gives its instant, and back. The milliseconds stay.
DateTimeValue wallToLocal(const std::string& conversion, DateTimeValue wall, std::int32_t offset) {
  const std::int64_t utcMs = valueToMilliseconds(wall) - kMsFrom1899To1970 - offset * 1000LL;
  const std::int64_t seconds = floorDiv(utcMs, 1000);
  const platform::TimeStamp instant{
      seconds, static_cast<std::uint32_t>(utcMs - seconds * 1000) * 1'000'000u};
  return ConvertFromFileTime(conversion, platform::fileTimeFromStamp(instant));
}

std::optional<DateTimeValue> localToWall(const std::string& conversion, DateTimeValue local,
                                         std::int32_t offset) {
  const auto fileTime = ConvertToFileTime(conversion, local);
  if (!fileTime) return std::nullopt;
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  const std::int64_t wallMs = instant.milliseconds() + offset * 1000LL + kMsFrom1899To1970;
  return millisecondsToValue(wallMs);
}

// The clock reading of a tag: its text with the fraction of its SubSecTime tag; 0 when the text
// is no date.
DateTimeValue tagClock(const media::StoredDate& tag) {
  if (tag.clock == 0) return 0;
  if (tag.milliseconds)
    return millisecondsToValue(valueToMilliseconds(tag.clock) + *tag.milliseconds);
  return tag.clock;
}

// The offset a tag's clock is read in: its own, with OptExifOffsets.
std::optional<std::int32_t> tagOffset(const OptionSet& options, const media::StoredDate& tag) {
  return options.OptExifOffsets ? tag.offset : std::nullopt;
}

// A local date-time as the wall time the tag shows it in, and that wall time's offset from UTC:
// the tag's own offset where it counts, else the local one.
struct WallTime {
  DateTimeValue value = 0;
  std::optional<std::int32_t> offset;
};

std::optional<WallTime> tagWallTime(const OptionSet& options, const ZoneRules* zone,
                                    const media::StoredDate& tag, DateTimeValue local) {
  const std::string& conversion = options.ActiveConversion();
  const auto fileTime = ConvertToFileTime(conversion, local);
  std::optional<std::int32_t> offset = tagOffset(options, tag);
  if (!offset && zone != nullptr && fileTime) {
    offset = zone->offsetAt(platform::stampFromFileTime(*fileTime).seconds);
  }
  if (offset) {
    const auto shown = localToWall(conversion, local, *offset);
    if (!shown) return std::nullopt;
    return WallTime{*shown, *offset};
  }
  if (!fileTime) return WallTime{local, std::nullopt};
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  return WallTime{local, localOffsetAt(conversion, instant.seconds)};
}

// The new clock reading with its milliseconds, and what the copies take.
media::DateTarget dateTarget(DateTimeValue clock, media::XmpDateChange copies) {
  const std::int64_t ms = valueToMilliseconds(clock);
  const int millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
  return {media::TargetValue::Date,
          {copies, clock, millisecond, std::nullopt, std::nullopt, false, std::nullopt}};
}

constexpr media::DateTarget kUnshowable{media::TargetValue::Unshowable, {}};

}  // namespace

DateTimeValue PhotoLocalDate(const OptionSet& options, const ZoneRules* zone,
                             const media::StoredDate& tag) {
  const DateTimeValue value = tagClock(tag);
  if (value == 0) return 0;
  if (const auto offset = tagOffset(options, tag)) {
    return wallToLocal(options.ActiveConversion(), value, *offset);
  }
  if (zone != nullptr) {
    const std::int64_t wallMs = valueToMilliseconds(value) - kMsFrom1899To1970;
    const std::int64_t wallSeconds = floorDiv(wallMs, 1000);
    const std::int64_t utc = zone->utcOfWall(wallSeconds);
    return wallToLocal(options.ActiveConversion(), value,
                       static_cast<std::int32_t>(wallSeconds - utc));
  }
  return value;
}

std::optional<std::int64_t> PhotoInstant(const OptionSet& options, const ZoneRules* zone,
                                         const media::StoredDate& tag) {
  const DateTimeValue value = tagClock(tag);
  if (value == 0) return std::nullopt;
  const std::int64_t wallMs = valueToMilliseconds(value) - kMsFrom1899To1970;
  if (const auto offset = tagOffset(options, tag)) return wallMs - *offset * 1000LL;
  if (zone != nullptr) {
    const std::int64_t wallSeconds = floorDiv(wallMs, 1000);
    return wallMs - (wallSeconds - zone->utcOfWall(wallSeconds)) * 1000;
  }
  const auto fileTime = ConvertToFileTime(options.ActiveConversion(), value);
  if (!fileTime) return std::nullopt;
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  return instant.milliseconds();
}

media::DateTarget PhotoTarget(const OptionSet& options, const ZoneRules* zone, DateChange change,
                              const media::StoredDate& tag, DateTimeValue local) {
  if (local == 0) return {};
  if (!tag.present) return dateTarget(local, media::XmpDateChange{});
  if (ShiftsEachCopy(change)) {
    // The amount the date moved where the engine compared it, put onto the tag's own clock.
    if (const auto amount = ShiftBetween(PhotoLocalDate(options, zone, tag), local)) {
      const DateTimeValue clock = tagClock(tag);
      const DateTimeValue moved =
          millisecondsToValue(valueToMilliseconds(clock) + amount->milliseconds);
      // The copies without a time follow the days the tag's own text moved.
      if (const auto shift = ShiftBetween(clock, moved)) return dateTarget(moved, *shift);
      return kUnshowable;
    }
  }
  const auto wall = tagWallTime(options, zone, tag, local);
  if (!wall) return kUnshowable;
  const auto t = decodeDateTime(wall->value);
  if (!t) return kUnshowable;
  return dateTarget(
      wall->value,
      media::XmpNewDate{t->year, t->month, t->day, t->hour, t->minute, t->second,
                        static_cast<std::uint32_t>(t->millisecond) * 1'000'000u, wall->offset});
}

}  // namespace tavik::engine
