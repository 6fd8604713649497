#include "engine/ItemSourceDate.h"

#include "engine/Conversion.h"
#include "engine/FileNameSource.h"
#include "engine/ItemDateIO.h"
#include "engine/TakeoutSource.h"
#include "engine/XmpSidecarSource.h"
#include "i18n/Tr.h"
#include "media/MediaDates.h"

namespace tavik::engine {
namespace {

using i18n::tr;

std::optional<SourceDate> none(Engine& engine, const std::string& path, RunCounters& counters,
                               std::string_view reason) {
  engine.countItemError(&RunCounters::NoSource, counters, kErrNoSource, path, reason);
  return std::nullopt;
}

std::optional<platform::TimeStamp> stampOf(const FileTimesSnapshot& times, DateKind kind) {
  switch (kind) {
    case DateKind::Created:
      return times.stamps.created;
    case DateKind::Modified:
      return times.stamps.modified;
    case DateKind::LastAccess:
      return times.stamps.accessed;
    default:
      return std::nullopt;
  }
}

// The earliest of the created, modified and EXIF dates read; a file-system time gives its exact
// instant with it.
std::optional<SourceDate> earliestDate(const ItemRead& read) {
  std::optional<SourceDate> earliest;
  for (DateKind kind : kAllDateKinds) {
    // An access time tells when the item was last looked at, not when it came to be.
    if (kind == DateKind::LastAccess) continue;
    const DateTimeValue value = read.dates[kind];
    if (value == 0 || (earliest && earliest->value <= value)) continue;
    earliest = SourceDate{value, false, std::nullopt};
    earliest->instant = stampOf(read.fileTimes, kind);
  }
  return earliest;
}

}  // namespace

bool SourceBeforeRead(ItemSource source) {
  return source == ItemSource::FileName || source == ItemSource::Takeout ||
         source == ItemSource::XmpSidecar;
}

SourceDate InstantSourceDate(const OptionSet& options, const platform::TimeStamp& instant) {
  return SourceDate{
      ConvertFromFileTime(options.ActiveConversion(), platform::fileTimeFromStamp(instant)), false,
      instant};
}

std::optional<SourceDate> ReadItemSourceDate(Engine& engine, const std::string& path,
                                             const ItemRead* read, RunCounters& counters) {
  engine.run.CurrentItemText = path;
  switch (engine.plan.itemSource) {
    case ItemSource::None:
      break;
    case ItemSource::FileName: {
      const auto nameDate = ReadItemNameDate(engine, path, counters);
      if (!nameDate) return std::nullopt;
      if (const auto instant = nameDateInstant(*nameDate)) {
        return InstantSourceDate(engine.options, *instant);
      }
      return SourceDate{nameDateValue(*nameDate), !nameDate->time, std::nullopt};
    }
    case ItemSource::Earliest:
      if (read != nullptr) {
        if (auto date = earliestDate(*read)) return date;
      }
      return none(engine, path, counters, tr("it has no date"));
    case ItemSource::Gps: {
      const media::MediaDates* file = read != nullptr ? read->mediaDates.get() : nullptr;
      if (const auto instant = file != nullptr ? file->gpsTime() : std::nullopt) {
        return InstantSourceDate(engine.options, *instant);
      }
      // A file whose content could not be read at all was counted for that already.
      if (read != nullptr && !read->exifRead && engine.plan.exif.required()) return std::nullopt;
      return none(engine, path, counters, tr("no GPS date and time"));
    }
    case ItemSource::Takeout:
      if (engine.takeout == nullptr) engine.takeout = std::make_shared<TakeoutFolders>();
      return engine.takeout->date(engine, path, counters);
    case ItemSource::XmpSidecar:
      return XmpSidecarDate(engine, path, counters);
  }
  return std::nullopt;
}

}  // namespace tavik::engine
