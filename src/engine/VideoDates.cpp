#include "engine/VideoDates.h"

#include <algorithm>
#include <optional>

#include "engine/Conversion.h"
#include "engine/CopyShift.h"
#include "engine/FailureText.h"
#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "i18n/Tr.h"
#include "media/containers/ContainerKind.h"
#include "media/video/QuickTimePatches.h"
#include "media/video/QuickTimeReader.h"
#include "media/video/QuickTimeXmp.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

using i18n::tr;

DateTimeValue localValue(const std::string& conversion,
                         const std::optional<platform::TimeStamp>& instant) {
  if (!instant) return 0;
  return ConvertFromFileTime(conversion, platform::fileTimeFromStamp(*instant));
}

// The local date-times of the three kinds, 0 where the video has none.
ItemDates videoDates(const std::string& conversion, const media::QuickTimeDates& video) {
  ItemDates dates;
  dates[DateKind::ExifDt] = localValue(conversion, video.movieModificationTime());
  dates[DateKind::ExifDtd] = localValue(conversion, video.movieCreationTime());
  const auto taken = video.appleCreationDate();
  dates[DateKind::ExifDto] =
      taken ? localValue(conversion, taken->instant) : dates[DateKind::ExifDtd];
  return dates;
}

bool needed(const OptionSet& options, DateKind kind) {
  return options.*optionsOf(kind).source || options.*optionsOf(kind).target;
}

// What every copy of one of the video's dates takes: the instant of a new local value (shown
// on the local clock where a text has no zone), or a shift.
struct VideoChange {
  platform::TimeStamp instant;
  std::int32_t localOffset = 0;
  media::XmpNewDate wall;
  std::optional<media::DateShift> shift;

  media::XmpDateChange xmp() const {
    if (shift) return *shift;
    return wall;
  }
};

std::optional<VideoChange> videoChange(const OptionSet& options, DateChange dateChange,
                                       DateTimeValue before, DateTimeValue after) {
  if (after == 0) return std::nullopt;
  if (ShiftsEachCopy(dateChange)) {
    if (const auto shift = ShiftBetween(before, after)) return VideoChange{{}, 0, {}, shift};
  }
  const std::string& conversion = options.ActiveConversion();
  const auto fileTime = ConvertToFileTime(conversion, after);
  const auto t = decodeDateTime(after);
  if (!fileTime || !t) return std::nullopt;
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  const std::int32_t offset = localOffsetAt(conversion, instant.seconds);
  return VideoChange{
      instant, offset,
      media::XmpNewDate{t->year, t->month, t->day, t->hour, t->minute, t->second,
                        static_cast<std::uint32_t>(t->millisecond) * 1'000'000u, offset},
      std::nullopt};
}

// The patches that change the video's creation or modification times.
std::optional<media::QuickTimePatchPlan> plan(const media::QuickTimeDates& video,
                                              const VideoChange& change, bool creation) {
  media::QuickTimePatchPlan result;
  if (change.shift) {
    result = creation ? media::shiftQuickTimeCreationTime(video, *change.shift)
                      : media::shiftQuickTimeModificationTime(video, *change.shift);
  } else {
    result = creation ? media::planQuickTimeCreationTime(video, change.instant, change.localOffset)
                      : media::planQuickTimeModificationTime(video, change.instant);
  }
  if (result.status != media::QuickTimePlanStatus::Ok) return std::nullopt;
  return result;
}

// Logs a date text the new date could not go into.
void logLeft(Engine& engine, const std::string& path, const std::string& text) {
  engine.run.log.AppendLog(ReplacePlaceholder(
      ReplacePlaceholder(tr("The date text \"%s%\" of %n% cannot take the new date in its "
                            "form and was left as it is."),
                         "%s%", text),
      "%n%", path));
}

}  // namespace

bool IsVideoFile(platform::FileSystem& fs, const std::string& path) {
  std::vector<std::uint8_t> head;
  std::uint64_t size = 0;
  return fs.fileSize(path, size) && fs.readBytes(path, 0, media::kDetectBytes, head) &&
         media::looksLikeQuickTime(head, size);
}

bool ReadVideoDates(Engine& engine, const std::string& path, ItemDates& dates) {
  const media::QuickTimeDates video = media::readQuickTimeDates(engine.fs, path);
  if (video.status != media::QuickTimeStatus::Ok) return false;
  const ItemDates found = videoDates(engine.options.ActiveConversion(), video);
  bool complete = true;
  for (DateKind kind : {DateKind::ExifDt, DateKind::ExifDto, DateKind::ExifDtd}) {
    if (!needed(engine.options, kind)) continue;
    dates[kind] = found[kind];
    if (dates[kind] == 0) complete = false;
  }
  return complete;
}

void WriteVideoDates(Engine& engine, const std::string& path, ItemDates& current,
                     const ItemDates& newDates, RunCounters& counters) {
  const OptionSet& options = engine.options;
  const media::QuickTimeDates video = media::readQuickTimeDates(engine.fs, path);
  bool planned = video.status == media::QuickTimeStatus::Ok;
  const std::vector<media::QuickTimeXmp> xmp = planned
                                                   ? media::readQuickTimeXmp(engine.fs, path, video)
                                                   : std::vector<media::QuickTimeXmp>{};
  const ItemDates before = current;
  std::vector<platform::BytePatch> patches;
  std::vector<media::QuickTimeText> leftTexts;
  std::vector<media::XmpDateProperty> leftXmp;
  // The creation times are the date taken and the date digitised at once, so all their copies
  // follow either kind.
  auto add = [&](DateKind kind, bool creation) {
    const auto change = videoChange(options, engine.change, before[kind], current[kind]);
    const auto result = change ? plan(video, *change, creation) : std::nullopt;
    if (!result) {
      planned = false;
      return;
    }
    patches.insert(patches.end(), result->patches.begin(), result->patches.end());
    leftTexts.insert(leftTexts.end(), result->leftTexts.begin(), result->leftTexts.end());
    const auto xmpPatches =
        creation
            ? media::planQuickTimeXmp(
                  xmp,
                  {media::XmpDateKind::DateTimeOriginal, media::XmpDateKind::DateTimeDigitized},
                  change->xmp(), leftXmp)
            : media::planQuickTimeXmp(xmp, {media::XmpDateKind::DateTime}, change->xmp(), leftXmp);
    patches.insert(patches.end(), xmpPatches.begin(), xmpPatches.end());
  };
  if (planned) {
    for (DateKind kind : {DateKind::ExifDt, DateKind::ExifDto, DateKind::ExifDtd}) {
      if (needed(options, kind) && isSet(options.TargetSet(), kind)) {
        current[kind] = MergeDateTime(options, current[kind], newDates[kind]);
      }
    }
    // Both creation kinds are the same times of the file: the date taken leads. A shift moves
    // the date digitised as far as the date taken; any other change gives it the same value.
    if (options.OptTarget_EXIF_DateTimeOriginal) {
      if (options.OptTarget_EXIF_DateTimeDigitized) {
        const auto shift = ShiftsEachCopy(engine.change)
                               ? ShiftBetween(before[DateKind::ExifDto], current[DateKind::ExifDto])
                               : std::nullopt;
        current[DateKind::ExifDtd] =
            shift && before[DateKind::ExifDtd] != 0
                ? millisecondsToValue(valueToMilliseconds(before[DateKind::ExifDtd]) +
                                      shift->milliseconds)
                : current[DateKind::ExifDto];
      }
      add(DateKind::ExifDto, true);
    } else if (options.OptTarget_EXIF_DateTimeDigitized) {
      add(DateKind::ExifDtd, true);
    }
    if (options.OptTarget_EXIF_DateTime) add(DateKind::ExifDt, false);
  }
  std::sort(patches.begin(), patches.end(),
            [](const auto& a, const auto& b) { return a.offset < b.offset; });
  if (!planned) {
    engine.countItemError(&RunCounters::ExifWriteErrors, counters, kErrExifWrite, path,
                          tr("the video's dates cannot hold this date"));
    return;
  }
  if (!engine.fs.patchFile(path, patches)) {
    engine.countItemError(&RunCounters::ExifWriteErrors, counters, kErrExifWrite, path,
                          FailureText(engine.fs.lastFailure()));
    return;
  }
  if (!options.OptErrDetails) return;
  for (const media::QuickTimeText& text : leftTexts) logLeft(engine, path, text.text);
  for (const media::XmpDateProperty& property : leftXmp) {
    logLeft(engine, path, property.name + "=" + property.text);
  }
}

}  // namespace tavik::engine
