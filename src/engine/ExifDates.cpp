#include "engine/ExifDates.h"

#include <algorithm>
#include <array>

#include "engine/Conversion.h"
#include "engine/CopyShift.h"
#include "engine/FailureText.h"
#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "engine/VideoDates.h"
#include "i18n/Tr.h"
#include "media/dates/DateText.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

using i18n::tr;

struct ExifKind {
  DateKind kind;
  std::string_view name;
  media::DateTag tag;
  media::XmpDateKind xmp;
  double (media::TImageInfo::*fetch)() const;
  bool (media::TImageInfo::*patch)(double);

  bool source(const OptionSet& options) const { return options.*optionsOf(kind).source; }
  bool target(const OptionSet& options) const { return options.*optionsOf(kind).target; }
};

constexpr std::array<ExifKind, 3> kExifKinds = {{
    {DateKind::ExifDt, "DateTime", media::DateTag::DateTime, media::XmpDateKind::DateTime,
     &media::TImageInfo::FetchDateTime, &media::TImageInfo::PatchDateTime},
    {DateKind::ExifDto, "DateTimeOriginal", media::DateTag::Original,
     media::XmpDateKind::DateTimeOriginal, &media::TImageInfo::FetchDateTimeOriginal,
     &media::TImageInfo::PatchDateTimeOriginal},
    {DateKind::ExifDtd, "DateTimeDigitized", media::DateTag::Digitized,
     media::XmpDateKind::DateTimeDigitized, &media::TImageInfo::FetchDateTimeDigitized,
     &media::TImageInfo::PatchDateTimeDigitized},
}};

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
  const std::int64_t wallMs = instant.seconds * 1000 + instant.nanoseconds / 1'000'000 +
                              offset * 1000LL + kMsFrom1899To1970;
  return millisecondsToValue(wallMs);
}

// The clock reading of one tag: its text with the fraction of its SubSecTime tag; 0 when the text
// is no date.
DateTimeValue tagClock(const media::TImageInfo& info, const ExifKind& k) {
  const DateTimeValue value = (info.*k.fetch)();
  if (value == 0) return 0;
  if (const auto ms = info.FetchSubSecMilliseconds(k.tag)) {
    return millisecondsToValue(valueToMilliseconds(value) + *ms);
  }
  return value;
}

// The date of one tag as the engine compares dates: its clock reading, and, with
// OptExifOffsets and an offset tag, the instant it names in local time.
DateTimeValue tagDate(const OptionSet& options, const media::TImageInfo& info, const ExifKind& k) {
  const DateTimeValue value = tagClock(info, k);
  if (value == 0) return 0;
  if (options.OptExifOffsets) {
    if (const auto offset = info.FetchOffset(k.tag)) {
      return wallToLocal(options.ActiveConversion(), value, *offset);
    }
  }
  return value;
}

// A local date-time as the wall time the tag shows it in, and that wall time's offset from UTC:
// the tag's own offset where it has one (and OptExifOffsets is on), else the local one.
struct WallTime {
  DateTimeValue value = 0;
  std::optional<std::int32_t> offset;
};

std::optional<WallTime> tagWallTime(const OptionSet& options, const media::TImageInfo& info,
                                    const ExifKind& k, DateTimeValue local) {
  const std::string& conversion = options.ActiveConversion();
  if (options.OptExifOffsets) {
    if (const auto offset = info.FetchOffset(k.tag)) {
      const auto shown = localToWall(conversion, local, *offset);
      if (!shown) return std::nullopt;
      return WallTime{*shown, *offset};
    }
  }
  const auto fileTime = ConvertToFileTime(conversion, local);
  if (!fileTime) return WallTime{local, std::nullopt};
  const platform::TimeStamp instant = platform::stampFromFileTime(*fileTime);
  return WallTime{local, localOffsetAt(conversion, instant.seconds)};
}

// What a tag and its XMP copies take: the tag's new clock reading, and the change of the copies.
struct TagChange {
  DateTimeValue clock = 0;
  media::XmpDateChange copies;
};

std::optional<TagChange> tagChange(const OptionSet& options, DateChange dateChange,
                                   const media::TImageInfo& info, const ExifKind& k,
                                   DateTimeValue local) {
  if (ShiftsEachCopy(dateChange)) {
    // The amount the date moved where the engine compared it, put onto the tag's own clock.
    if (const auto amount = ShiftBetween(tagDate(options, info, k), local)) {
      const DateTimeValue clock = tagClock(info, k);
      const DateTimeValue moved =
          millisecondsToValue(valueToMilliseconds(clock) + amount->milliseconds);
      // The copies without a time follow the days the tag's own text moved.
      if (const auto shift = ShiftBetween(clock, moved)) return TagChange{moved, *shift};
      return std::nullopt;
    }
  }
  const auto wall = tagWallTime(options, info, k, local);
  if (!wall) return std::nullopt;
  const auto t = decodeDateTime(wall->value);
  if (!t) return std::nullopt;
  return TagChange{
      wall->value,
      media::XmpNewDate{t->year, t->month, t->day, t->hour, t->minute, t->second,
                        static_cast<std::uint32_t>(t->millisecond) * 1'000'000u, wall->offset}};
}

// Writes a local date-time into one tag (its fraction into its SubSecTime tag) and into the XMP
// copies of the date; `left` receives the XMP texts that could not take it.
bool patchTag(const OptionSet& options, DateChange dateChange, media::TimgData& reader,
              const ExifKind& k, DateTimeValue local, std::vector<media::XmpDateProperty>& left) {
  media::TImageInfo& info = *reader.exifInfo();
  const auto change = tagChange(options, dateChange, info, k, local);
  if (!change) return false;
  const std::int64_t ms = valueToMilliseconds(change->clock);
  const int millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
  if (!(info.*k.patch)(change->clock) || !info.PatchSubSec(k.tag, millisecond)) return false;
  const auto notTaken = reader.PatchXmpDates(k.xmp, change->copies);
  left.insert(left.end(), notTaken.begin(), notTaken.end());
  return true;
}

// Why a file gave no EXIF data.
std::string readFailure(const media::TimgData& reader) {
  if (!reader.HasExifSection()) return tr("no EXIF data");
  return tr("EXIF data unreadable") + " (" + reader.errorText() + ")";
}

// Why a needed tag gave no date.
std::string tagProblem(const media::TImageInfo& info, const ExifKind& k) {
  const std::string tag(k.name);
  return ReplacePlaceholder(
      info.HasDate(k.tag) ? tr("tag %s% holds no valid date") : tr("tag %s% missing"), "%s%", tag);
}

// The reader's directory object when the file has an EXIF section; null otherwise.
media::TImageInfo* readExif(media::TimgData& reader, const std::string& path) {
  if (!reader.ReadImageFile(path) || !reader.HasExifSection()) return nullptr;
  return reader.exifInfo();
}

}  // namespace

bool ReadExifDates(Engine& engine, const std::string& path, ItemDates& dates,
                   std::shared_ptr<media::TimgData>* keep, std::string* why) {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  auto kept = std::make_shared<media::TimgData>(engine.fs, media::BuildMode::Checked);
  media::TimgData& reader = *kept;
  media::TImageInfo* info = readExif(reader, path);
  // A JPEG file without EXIF data is kept too: a write may add the dates it lacks.
  if (keep != nullptr && (info != nullptr || reader.container() == media::ContainerKind::Jpeg)) {
    *keep = kept;
  }
  // A JPEG file lacks no target tag when the write adds those it lacks: only a tag that is
  // there and unreadable, or a source, is missing then.
  const bool adding =
      engine.options.OptAddMissing && reader.container() == media::ContainerKind::Jpeg;
  if (info == nullptr) {
    const bool exifSource = std::ranges::any_of(
        kExifKinds, [&](const ExifKind& k) { return k.source(engine.options); });
    if (adding && !exifSource) return true;
    if (reader.isVideo()) {
      if (ReadVideoDates(engine, path, dates)) return true;
      reason = tr("the video holds no such date");
      return false;
    }
    reason = readFailure(reader);
    return false;
  }
  bool complete = true;
  for (const ExifKind& k : kExifKinds) {
    const bool source = k.source(engine.options);
    if (!source && !k.target(engine.options)) continue;
    // Every needed kind is fetched, also after one of them was missing.
    dates[k.kind] = tagDate(engine.options, *info, k);
    if (dates[k.kind] == 0 && (source || !adding || info->HasDate(k.tag))) {
      if (complete) reason = tagProblem(*info, k);
      complete = false;
    }
  }
  return complete;
}

void LogWrittenAnew(Engine& engine, const std::string& path,
                    const platform::FileSystem::ReplaceReport& report) {
  if (!engine.options.OptErrDetails) return;
  std::string lost;
  if (report.creationTimeLost) lost += tr("its creation time");
  if (report.groupLost) lost += (lost.empty() ? "" : ", ") + tr("its group");
  for (const std::string& attribute : report.attributesLost) {
    lost += (lost.empty() ? "" : ", ") + attribute;
  }
  if (lost.empty()) return;
  engine.run.log.AppendLog(ReplacePlaceholder(
      ReplacePlaceholder(tr("%n% was written anew; the file system did not keep %s%."), "%n%",
                         path),
      "%s%", lost));
}

ExifWrite WriteExifDates(Engine& engine, const std::string& path, ItemDates& current,
                         const ItemDates& newDates, RunCounters& counters, media::TimgData* known) {
  platform::FileSystem::ReplaceReport report;
  std::vector<media::XmpDateProperty> leftXmp;
  std::vector<std::string_view> missing;  // the target tags the file lacks
  std::string failure;                    // why the write failed; empty when it did not
  bool video = false;
  {
    // What was read of another file is no start for this one.
    if (known != nullptr && known->sourcePath() != path) known = nullptr;
    std::optional<media::TimgData> fresh;
    if (known == nullptr) fresh.emplace(engine.fs, media::BuildMode::Checked);
    media::TimgData& reader = known != nullptr ? *known : *fresh;
    media::TImageInfo* info = known != nullptr
                                  ? (known->HasExifSection() ? known->exifInfo() : nullptr)
                                  : readExif(reader, path);
    // A JPEG file may take the dates it lacks, also without any EXIF data.
    const bool adding =
        engine.options.OptAddMissing && reader.container() == media::ContainerKind::Jpeg;
    if (info != nullptr || (adding && !reader.HasExifSection())) {
      media::DatesToAdd add;
      for (const ExifKind& k : kExifKinds) {
        if (!k.target(engine.options)) continue;
        current[k.kind] = MergeDateTime(engine.options, current[k.kind], newDates[k.kind]);
        const bool present = info != nullptr && info->HasDate(k.tag);
        const std::string tag(k.name);
        if (!present && (!adding || current[k.kind] == 0)) {
          // The tags the file has are still written; this one is reported on its own.
          missing.push_back(k.name);
        } else if (current[k.kind] == 0) {
          failure = ReplacePlaceholder(tr("tag %s% holds no valid date"), "%s%", tag);
        } else if (!present) {
          const auto text = media::formatDateText(current[k.kind]);
          if (!text) failure = ReplacePlaceholder(tr("tag %s% cannot show this date"), "%s%", tag);
          (k.tag == media::DateTag::DateTime   ? add.dateTime
           : k.tag == media::DateTag::Original ? add.original
                                               : add.digitized) = text;
        } else if (!patchTag(engine.options, engine.change, reader, k, current[k.kind], leftXmp)) {
          failure = ReplacePlaceholder(tr("tag %s% cannot show this date"), "%s%", tag);
        }
      }
      // The texts are written also when one tag was left alone, so the others change.
      engine.fs.clearFailure();
      const bool saved = add.empty() ? reader.SaveImageWithExif(path, report)
                                     : reader.SaveJpegWithAddedDates(path, add, report);
      if (!saved) {
        const platform::FsFailure why = engine.fs.lastFailure();
        failure = why.error != platform::FsError::None
                      ? FailureText(why)
                      : tr("the file's metadata cannot be changed safely");
      }
    } else if (reader.isVideo()) {
      video = true;
    } else {
      failure = readFailure(reader);
    }
  }
  if (video) {
    WriteVideoDates(engine, path, current, newDates, counters);
    return ExifWrite::InPlace;
  }
  if (!failure.empty()) {
    engine.countItemError(&RunCounters::ExifWriteErrors, counters, kErrExifWrite, path, failure);
    return ExifWrite::Failed;
  }
  if (!missing.empty()) {
    ++counters.MissingTargetTags;
    for (std::string_view tag : missing) {
      engine.logItemError(
          kErrExifWrite, path,
          ReplacePlaceholder(tr("tag %s% missing (\"add missing EXIF dates\" adds it to JPEG "
                                "files)"),
                             "%s%", std::string(tag)));
    }
  }
  if (engine.options.OptErrDetails) {
    for (const media::XmpDateProperty& property : leftXmp) {
      engine.run.log.AppendLog(ReplacePlaceholder(
          ReplacePlaceholder(tr("The date text \"%s%\" of %n% cannot take the new date in its "
                                "form and was left as it is."),
                             "%s%", property.name + "=" + property.text),
          "%n%", path));
    }
  }
  const bool replaced = report.creationTimeLost || report.groupLost ||
                        !report.attributesLost.empty() || report.replaced;
  if (replaced) LogWrittenAnew(engine, path, report);
  return report.replaced ? ExifWrite::Replaced : ExifWrite::InPlace;
}

}  // namespace tavik::engine
