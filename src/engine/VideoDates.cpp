#include "engine/VideoDates.h"

#include <algorithm>
#include <optional>

#include "engine/Conversion.h"
#include "engine/FailureText.h"
#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "exif/QuickTimePatches.h"
#include "exif/QuickTimeReader.h"
#include "i18n/Tr.h"
#include "platform/FileTime.h"
#include "platform/TimeZone.h"

namespace tavik::engine {
namespace {

using i18n::tr;

constexpr std::size_t kHeadBytes = 16;

DateTimeValue localValue(const std::string& conversion,
                         const std::optional<platform::TimeStamp>& instant) {
  if (!instant) return 0;
  return ConvertFromFileTime(conversion, platform::fileTimeFromStamp(*instant));
}

// The local date-times of the three kinds, 0 where the video has none.
ItemDates videoDates(const std::string& conversion, const exif::QuickTimeDates& video) {
  ItemDates dates;
  dates[DateKind::ExifDt] = localValue(conversion, video.movieModificationTime());
  dates[DateKind::ExifDtd] = localValue(conversion, video.movieCreationTime());
  const auto taken = video.appleCreationDate();
  dates[DateKind::ExifDto] =
      taken ? localValue(conversion, taken->instant) : dates[DateKind::ExifDtd];
  return dates;
}

bool needed(const OptionSet& options, DateKind kind) {
  switch (kind) {
    case DateKind::ExifDt:
      return options.OptSource_EXIF_DateTime || options.OptTarget_EXIF_DateTime;
    case DateKind::ExifDto:
      return options.OptSource_EXIF_DateTimeOriginal || options.OptTarget_EXIF_DateTimeOriginal;
    case DateKind::ExifDtd:
      return options.OptSource_EXIF_DateTimeDigitized || options.OptTarget_EXIF_DateTimeDigitized;
    default:
      return false;
  }
}

// The patches that set the video's creation or modification times to the local value.
std::optional<exif::QuickTimePatchPlan> plan(const std::string& conversion,
                                             const exif::QuickTimeDates& video, DateTimeValue value,
                                             bool creation) {
  const auto fileTime = ConvertToFileTime(conversion, value);
  if (value == 0 || !fileTime) return std::nullopt;
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  // A text without a zone shows the instant on the local clock of the conversion.
  const auto zoneless =
      static_cast<std::int32_t>(usesZoneRules(conversion) ? platform::utcOffsetAt(instant.seconds)
                                                          : platform::currentUtcOffset());
  exif::QuickTimePatchPlan result = creation
                                        ? exif::planQuickTimeCreationTime(video, instant, zoneless)
                                        : exif::planQuickTimeModificationTime(video, instant);
  if (result.status != exif::QuickTimePlanStatus::Ok) return std::nullopt;
  return result;
}

}  // namespace

bool IsVideoFile(platform::FileSystem& fs, const std::string& path) {
  std::vector<std::uint8_t> head;
  std::uint64_t size = 0;
  return fs.fileSize(path, size) && fs.readBytes(path, 0, kHeadBytes, head) &&
         exif::looksLikeQuickTime(head, size);
}

bool ReadVideoDates(Engine& engine, const std::string& path, ItemDates& dates) {
  const exif::QuickTimeDates video = exif::readQuickTimeDates(engine.fs, path);
  if (video.status != exif::QuickTimeStatus::Ok) return false;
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
  const std::string& conversion = options.ActiveConversion();
  const exif::QuickTimeDates video = exif::readQuickTimeDates(engine.fs, path);
  bool planned = video.status == exif::QuickTimeStatus::Ok;
  std::vector<platform::BytePatch> patches;
  std::vector<exif::QuickTimeText> leftTexts;
  auto add = [&](DateTimeValue value, bool creation) {
    const auto result = plan(conversion, video, value, creation);
    if (!result) {
      planned = false;
      return;
    }
    patches.insert(patches.end(), result->patches.begin(), result->patches.end());
    leftTexts.insert(leftTexts.end(), result->leftTexts.begin(), result->leftTexts.end());
  };
  if (planned) {
    for (DateKind kind : {DateKind::ExifDt, DateKind::ExifDto, DateKind::ExifDtd}) {
      if (needed(options, kind) && isSet(options.TargetSet(), kind)) {
        current[kind] = MergeDateTime(options, current[kind], newDates[kind]);
      }
    }
    // Both creation kinds are the same times of the file: the date taken wins.
    if (options.OptTarget_EXIF_DateTimeOriginal) {
      if (options.OptTarget_EXIF_DateTimeDigitized) {
        current[DateKind::ExifDtd] = current[DateKind::ExifDto];
      }
      add(current[DateKind::ExifDto], true);
    } else if (options.OptTarget_EXIF_DateTimeDigitized) {
      add(current[DateKind::ExifDtd], true);
    }
    if (options.OptTarget_EXIF_DateTime) add(current[DateKind::ExifDt], false);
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
  for (const exif::QuickTimeText& text : leftTexts) {
    engine.run.log.AppendLog(ReplacePlaceholder(
        ReplacePlaceholder(tr("The date text \"%s%\" of %n% cannot take the new date in its "
                              "form and was left as it is."),
                           "%s%", text.text),
        "%n%", path));
  }
}

}  // namespace tavik::engine
