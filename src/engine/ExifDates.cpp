#include "engine/ExifDates.h"

#include <algorithm>
#include <array>

#include "engine/Conversion.h"
#include "engine/CopyShift.h"
#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "engine/VideoDates.h"
#include "exif/DateText.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"
#include "i18n/Tr.h"
#include "platform/FileTime.h"
#include "platform/TimeZone.h"

namespace tavik::engine {
namespace {

using i18n::tr;

struct ExifKind {
  DateKind kind;
  exif::DateTag tag;
  exif::XmpDateKind xmp;
  bool OptionSet::*source;
  bool OptionSet::*target;
  double (exif::TImageInfo::*fetch)() const;
  bool (exif::TImageInfo::*patch)(double);
};

constexpr std::array<ExifKind, 3> kExifKinds = {{
    {DateKind::ExifDt, exif::DateTag::DateTime, exif::XmpDateKind::DateTime,
     &OptionSet::OptSource_EXIF_DateTime, &OptionSet::OptTarget_EXIF_DateTime,
     &exif::TImageInfo::FetchDateTime, &exif::TImageInfo::PatchDateTime},
    {DateKind::ExifDto, exif::DateTag::Original, exif::XmpDateKind::DateTimeOriginal,
     &OptionSet::OptSource_EXIF_DateTimeOriginal, &OptionSet::OptTarget_EXIF_DateTimeOriginal,
     &exif::TImageInfo::FetchDateTimeOriginal, &exif::TImageInfo::PatchDateTimeOriginal},
    {DateKind::ExifDtd, exif::DateTag::Digitized, exif::XmpDateKind::DateTimeDigitized,
     &OptionSet::OptSource_EXIF_DateTimeDigitized, &OptionSet::OptTarget_EXIF_DateTimeDigitized,
     &exif::TImageInfo::FetchDateTimeDigitized, &exif::TImageInfo::PatchDateTimeDigitized},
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
DateTimeValue tagClock(const exif::TImageInfo& info, const ExifKind& k) {
  const DateTimeValue value = (info.*k.fetch)();
  if (value == 0) return 0;
  if (const auto ms = info.FetchSubSecMilliseconds(k.tag)) {
    return millisecondsToValue(valueToMilliseconds(value) + *ms);
  }
  return value;
}

// The date of one tag as the engine compares dates: its clock reading, and, with
// OptExifOffsets and an offset tag, the instant it names in local time.
DateTimeValue tagDate(const OptionSet& options, const exif::TImageInfo& info, const ExifKind& k) {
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

std::optional<WallTime> tagWallTime(const OptionSet& options, const exif::TImageInfo& info,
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
  const std::int64_t offset = usesZoneRules(conversion) ? platform::utcOffsetAt(instant.seconds)
                                                        : platform::currentUtcOffset();
  return WallTime{local, static_cast<std::int32_t>(offset)};
}

// What a tag and its XMP copies take: the tag's new clock reading, and the change of the copies.
struct TagChange {
  DateTimeValue clock = 0;
  exif::XmpDateChange copies;
};

std::optional<TagChange> tagChange(const OptionSet& options, const exif::TImageInfo& info,
                                   const ExifKind& k, DateTimeValue local) {
  if (ShiftsEachCopy(options)) {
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
      exif::XmpNewDate{t->year, t->month, t->day, t->hour, t->minute, t->second,
                       static_cast<std::uint32_t>(t->millisecond) * 1'000'000u, wall->offset}};
}

// Writes a local date-time into one tag (its fraction into its SubSecTime tag) and into the XMP
// copies of the date; `left` receives the XMP texts that could not take it.
bool patchTag(const OptionSet& options, exif::TimgData& reader, const ExifKind& k,
              DateTimeValue local, std::vector<exif::XmpDateProperty>& left) {
  exif::TImageInfo& info = *reader.exifInfo();
  const auto change = tagChange(options, info, k, local);
  if (!change) return false;
  const std::int64_t ms = valueToMilliseconds(change->clock);
  const int millisecond = static_cast<int>(ms - floorDiv(ms, 1000) * 1000);
  if (!(info.*k.patch)(change->clock) || !info.PatchSubSec(k.tag, millisecond)) return false;
  const auto notTaken = reader.PatchXmpDates(k.xmp, change->copies);
  left.insert(left.end(), notTaken.begin(), notTaken.end());
  return true;
}

// The reader's directory object when the file has an EXIF section; null otherwise.
exif::TImageInfo* readExif(exif::TimgData& reader, const std::string& path) {
  if (!reader.ReadImageFile(path) || !reader.HasExifSection()) return nullptr;
  return reader.exifInfo();
}

}  // namespace

bool ReadExifDates(Engine& engine, const std::string& path, ItemDates& dates,
                   std::shared_ptr<exif::TimgData>* keep) {
  auto kept = std::make_shared<exif::TimgData>(engine.fs, exif::BuildMode::Checked);
  exif::TimgData& reader = *kept;
  exif::TImageInfo* info = readExif(reader, path);
  // A JPEG file without EXIF data is kept too: a write may add the dates it lacks.
  if (keep != nullptr && (info != nullptr || reader.container() == exif::ContainerKind::Jpeg)) {
    *keep = kept;
  }
  // A JPEG file lacks no target tag when the write adds those it lacks: only a tag that is
  // there and unreadable, or a source, is missing then.
  const bool adding =
      engine.options.OptAddMissing && reader.container() == exif::ContainerKind::Jpeg;
  if (info == nullptr) {
    const bool exifSource = std::ranges::any_of(
        kExifKinds, [&](const ExifKind& k) { return engine.options.*k.source; });
    if (adding && !exifSource) return true;
    return reader.isVideo() && ReadVideoDates(engine, path, dates);
  }
  bool complete = true;
  for (const ExifKind& k : kExifKinds) {
    const bool source = engine.options.*k.source;
    if (!source && !(engine.options.*k.target)) continue;
    // Every needed kind is fetched, also after one of them was missing.
    dates[k.kind] = tagDate(engine.options, *info, k);
    if (dates[k.kind] == 0 && (source || !adding || info->HasDate(k.tag))) complete = false;
  }
  return complete;
}

namespace {

// Says in the log what a file written anew could not keep.
void logReplaced(Engine& engine, const std::string& path,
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

}  // namespace

ExifWrite WriteExifDates(Engine& engine, const std::string& path, ItemDates& current,
                         const ItemDates& newDates, RunCounters& counters, exif::TimgData* known) {
  bool written = false;
  platform::FileSystem::ReplaceReport report;
  std::vector<exif::XmpDateProperty> leftXmp;
  bool video = false;
  {
    // What was read of another file is no start for this one.
    if (known != nullptr && known->sourcePath() != path) known = nullptr;
    std::optional<exif::TimgData> fresh;
    if (known == nullptr) fresh.emplace(engine.fs, exif::BuildMode::Checked);
    exif::TimgData& reader = known != nullptr ? *known : *fresh;
    exif::TImageInfo* info = known != nullptr
                                 ? (known->HasExifSection() ? known->exifInfo() : nullptr)
                                 : readExif(reader, path);
    // A JPEG file may take the dates it lacks, also without any EXIF data.
    const bool adding =
        engine.options.OptAddMissing && reader.container() == exif::ContainerKind::Jpeg;
    if (info != nullptr || (adding && !reader.HasExifSection())) {
      bool allPatched = true;
      exif::DatesToAdd add;
      for (const ExifKind& k : kExifKinds) {
        if (!(engine.options.*k.target)) continue;
        current[k.kind] = MergeDateTime(engine.options, current[k.kind], newDates[k.kind]);
        // A merged value of 0 is no date: that tag is left alone and the write counts as failed.
        if (current[k.kind] == 0) {
          allPatched = false;
        } else if (adding && (info == nullptr || !info->HasDate(k.tag))) {
          const auto text = exif::formatDateText(current[k.kind]);
          if (!text) allPatched = false;
          (k.tag == exif::DateTag::DateTime   ? add.dateTime
           : k.tag == exif::DateTag::Original ? add.original
                                              : add.digitized) = text;
        } else if (info == nullptr || !info->HasDate(k.tag) ||
                   !patchTag(engine.options, reader, k, current[k.kind], leftXmp)) {
          // A target the file lacks was not written: that is a failed write, not a success.
          allPatched = false;
        }
      }
      // The texts are written also when one tag was left alone, so the others change.
      const bool saved = add.empty() ? reader.SaveImageWithExif(path, report)
                                     : reader.SaveJpegWithAddedDates(path, add, report);
      written = saved && allPatched;
    } else {
      video = reader.isVideo();
    }
  }
  if (video) {
    WriteVideoDates(engine, path, current, newDates, counters);
    return ExifWrite::InPlace;
  }
  if (!written) {
    engine.countItemError(&RunCounters::ExifWriteErrors, counters, kErrExifWrite, path);
    return ExifWrite::Failed;
  }
  if (engine.options.OptErrDetails) {
    for (const exif::XmpDateProperty& property : leftXmp) {
      engine.run.log.AppendLog(ReplacePlaceholder(
          ReplacePlaceholder(tr("The date text \"%s%\" of %n% cannot take the new date in its "
                                "form and was left as it is."),
                             "%s%", property.name + "=" + property.text),
          "%n%", path));
    }
  }
  const bool replaced = report.creationTimeLost || report.groupLost ||
                        !report.attributesLost.empty() || report.replaced;
  if (replaced) logReplaced(engine, path, report);
  return report.replaced ? ExifWrite::Replaced : ExifWrite::InPlace;
}

}  // namespace tavik::engine
