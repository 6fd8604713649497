#include "engine/ExifDates.h"

#include <array>

#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "engine/VideoDates.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"
#include "i18n/Tr.h"

namespace tavik::engine {
namespace {

using i18n::tr;

struct ExifKind {
  DateKind kind;
  bool OptionSet::*source;
  bool OptionSet::*target;
  double (exif::TImageInfo::*fetch)() const;
  bool (exif::TImageInfo::*patch)(double);
};

constexpr std::array<ExifKind, 3> kExifKinds = {{
    {DateKind::ExifDt, &OptionSet::OptSource_EXIF_DateTime, &OptionSet::OptTarget_EXIF_DateTime,
     &exif::TImageInfo::FetchDateTime, &exif::TImageInfo::PatchDateTime},
    {DateKind::ExifDto, &OptionSet::OptSource_EXIF_DateTimeOriginal,
     &OptionSet::OptTarget_EXIF_DateTimeOriginal, &exif::TImageInfo::FetchDateTimeOriginal,
     &exif::TImageInfo::PatchDateTimeOriginal},
    {DateKind::ExifDtd, &OptionSet::OptSource_EXIF_DateTimeDigitized,
     &OptionSet::OptTarget_EXIF_DateTimeDigitized, &exif::TImageInfo::FetchDateTimeDigitized,
     &exif::TImageInfo::PatchDateTimeDigitized},
}};

// The reader's directory object when the file has an EXIF section; null otherwise.
exif::TImageInfo* readExif(exif::TimgData& reader, const std::string& path) {
  if (!reader.ReadImageFile(path) || !reader.HasExifSection()) return nullptr;
  return reader.exifInfo();
}

}  // namespace

bool ReadExifDates(Engine& engine, const std::string& path, ItemDates& dates) {
  exif::TimgData reader(engine.fs, exif::BuildMode::All);
  exif::TImageInfo* info = readExif(reader, path);
  if (info == nullptr) return reader.isVideo() && ReadVideoDates(engine, path, dates);
  bool complete = true;
  for (const ExifKind& k : kExifKinds) {
    if (!(engine.options.*k.source) && !(engine.options.*k.target)) continue;
    // Every needed kind is fetched, also after one of them was missing.
    dates[k.kind] = (info->*k.fetch)();
    if (dates[k.kind] == 0) complete = false;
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
                         const ItemDates& newDates, RunCounters& counters) {
  bool written = false;
  platform::FileSystem::ReplaceReport report;
  bool video = false;
  {
    exif::TimgData reader(engine.fs, exif::BuildMode::All);
    if (exif::TImageInfo* info = readExif(reader, path)) {
      bool allPatched = true;
      for (const ExifKind& k : kExifKinds) {
        if (!(engine.options.*k.target)) continue;
        current[k.kind] = MergeDateTime(engine.options, current[k.kind], newDates[k.kind]);
        // A merged value of 0 is no date: that tag is left alone and the write counts as failed.
        if (current[k.kind] == 0 || !(info->*k.patch)(current[k.kind])) allPatched = false;
      }
      // The texts are written also when one tag was left alone, so the others change.
      written = reader.SaveImageWithExif(path, report) && allPatched;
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
  const bool replaced = report.creationTimeLost || report.groupLost ||
                        !report.attributesLost.empty() || report.replaced;
  if (replaced) logReplaced(engine, path, report);
  return report.replaced ? ExifWrite::Replaced : ExifWrite::InPlace;
}

}  // namespace tavik::engine
