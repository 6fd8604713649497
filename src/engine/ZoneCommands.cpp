#include "engine/ZoneCommands.h"

#include <array>

#include "engine/CopyShift.h"
#include "engine/DirectoryListing.h"
#include "engine/FailureText.h"
#include "engine/FileTimes.h"
#include "engine/ItemDateIO.h"
#include "engine/LivePhotoPairs.h"
#include "engine/PhotoDates.h"
#include "i18n/Tr.h"
#include "media/MediaDates.h"

namespace tavik::engine {
namespace {

using i18n::tr;

struct TagKind {
  media::DateTag tag;
  DateKind kind;
};

constexpr std::array<TagKind, media::kDateTagCount> kTagKinds{{
    {media::DateTag::DateTime, DateKind::ExifDt},
    {media::DateTag::Original, DateKind::ExifDto},
    {media::DateTag::Digitized, DateKind::ExifDtd},
}};

// A photo's zone as found by infer.
struct FoundZone {
  std::int32_t offset = 0;
  ZoneEvidence evidence = ZoneEvidence::Gps;
};

// The clock reading of a tag with the milliseconds of its SubSecTime tag.
DateTimeValue clockOf(const media::StoredDate& tag) {
  if (tag.clock == 0 || !tag.milliseconds) return tag.clock;
  return millisecondsToValue(valueToMilliseconds(tag.clock) + *tag.milliseconds);
}

std::optional<FoundZone> inferZone(const media::MediaDates& file) {
  const DateTimeValue taken = clockOf(file.date(media::DateTag::Original));
  if (const auto gps = file.gpsTime()) {
    const std::int64_t gpsMs = gps->milliseconds();
    if (const auto offset = OffsetFromGps(taken, gpsMs)) {
      return FoundZone{*offset, ZoneEvidence::Gps};
    }
  }
  if (const auto offset = file.makerNoteZone()) return FoundZone{*offset, ZoneEvidence::MakerNote};
  return std::nullopt;
}

// The new clock reading and offset of a tag the photo has; nullopt for a tag it lacks or whose
// text is no date.
std::optional<ZonedClock> zonedClock(const Engine& engine, ZoneAction action, const ZoneRules& zone,
                                     const media::StoredDate& tag) {
  if (!tag.present || tag.clock == 0) return std::nullopt;
  if (action != ZoneAction::Convert) return AssignZone(zone, clockOf(tag));
  const auto instant = PhotoInstant(engine.options, engine.zone.get(), tag);
  if (!instant) return std::nullopt;
  return ConvertToZone(zone, *instant);
}

// What the tag and its copies take to go from as read to `after`.
media::DateTarget targetOf(const Engine& engine, const media::StoredDate& tag,
                           const ZonedClock& after) {
  const DateTimeValue before = clockOf(tag);
  const auto instantBefore = PhotoInstant(engine.options, engine.zone.get(), tag);
  const auto clockShift = ShiftBetween(before, after.clock);
  if (!instantBefore || !clockShift) return {media::TargetValue::Unshowable, {}};
  const std::int64_t instantAfter =
      clockMilliseconds(after.clock) - std::int64_t{after.offset} * 1000;
  media::DateTarget target{media::TargetValue::Date, {}};
  target.change.copies =
      media::XmpZoneChange{*clockShift, instantAfter - *instantBefore, after.offset};
  target.change.clock = after.clock;
  target.change.fractionKept = true;
  target.change.offset = after.offset;
  return target;
}

// What a video's date taken, the instant and offset of Apple's creation date `taken`, and its
// copies take.
std::pair<media::DateTarget, ZoneDateChange> videoTarget(ZoneAction action, const ZoneRules& zone,
                                                         const media::StoredDate& taken) {
  const std::int64_t instant = taken.instant->milliseconds();
  const DateTimeValue before = clockOfMilliseconds(instant + std::int64_t{*taken.offset} * 1000);
  const ZonedClock after =
      action == ZoneAction::Convert ? ConvertToZone(zone, instant) : *AssignZone(zone, before);
  const ZoneDateChange change{DateKind::ExifDto, before, taken.offset, after};
  const auto clockShift = ShiftBetween(before, after.clock);
  if (!clockShift) return {{media::TargetValue::Unshowable, {}}, change};
  media::DateTarget target{media::TargetValue::Date, {}};
  target.change.copies = media::XmpZoneChange{
      *clockShift, clockMilliseconds(after.clock) - std::int64_t{after.offset} * 1000 - instant,
      after.offset};
  target.change.clock = after.clock;
  target.change.offset = after.offset;
  return {target, change};
}

class ZoneWalk {
 public:
  ZoneWalk(Engine& engine, const ZoneRun& run) : m_engine(engine), m_run(run) {}

  void path(const std::string& path) {
    if (m_engine.fs.isDirectory(path)) {
      directory(withSeparator(path));
    } else {
      file(path);
    }
  }

 private:
  void directory(const std::string& dir) {
    DirectoryLists lists = ListDirectory(m_engine, dir);
    SortPaths(lists.files);
    SortPaths(lists.subdirectories);
    planReadAhead(m_engine, lists.files);
    for (std::size_t i = 0; i < lists.files.size(); ++i) {
      if (cancelRequested(m_engine)) return;
      if (m_engine.readAhead != nullptr) m_engine.readAhead->reached(i);
      file(lists.files[i]);
    }
    for (const std::string& sub : lists.subdirectories) {
      if (cancelRequested(m_engine)) return;
      directory(sub);
    }
  }

  // With OptPairs a Live Photo's still, then its clip, once; an inferred zone is the still's.
  void file(const std::string& path) {
    const auto partner =
        m_engine.livePairs ? m_engine.livePairs->partnerOf(m_engine, path) : std::nullopt;
    if (!partner) {
      oneFile(path);
      return;
    }
    const std::string still = partner->isStill ? partner->path : path;
    const std::string clip = partner->isStill ? path : partner->path;
    if (!m_engine.livePairs->take(still)) return;
    ++m_engine.run.counters.Pairs;
    m_stillZone.reset();
    oneFile(still);
    if (cancelRequested(m_engine)) return;
    m_clipOfPair = true;
    oneFile(clip);
    m_clipOfPair = false;
  }

  void oneFile(const std::string& path) {
    m_engine.logItem(path);
    ++m_engine.run.counters.Files;
    const FileUnlock unlock(m_engine, path);
    if (!unlock.writable()) {
      m_engine.countItemError(&RunCounters::WriteProtected, m_engine.run.counters,
                              kErrWriteProtected, path, tr("read-only"));
      return;
    }
    RunCounters readCounts;
    ItemRead read;
    if (!ReadItemForWrite(m_engine, path, ItemKind::File, readCounts, read)) {
      m_engine.run.counters.add(readCounts);
      return;
    }
    RunCounters writeCounts = take(path, read, readCounts);
    readCounts.maximum(writeCounts);
    m_engine.run.counters.add(readCounts);
  }

  // Changes the zone of the file read as `read`; returns the counts of its write. Where nothing
  // is written, its times are put back.
  RunCounters take(const std::string& path, ItemRead& read, RunCounters& readCounts) {
    RunCounters writeCounts;
    const auto leave = [&] {
      PutTimesBack(m_engine, path, read, readCounts);
      return writeCounts;
    };
    if (read.otherCamera) {
      ++readCounts.OtherCamera;
      return leave();
    }
    // Without its dates the read was counted.
    if (!read.exifRead) return leave();
    const media::MediaDates& file = *read.mediaDates;
    ZoneReportItem item{path, ZoneEvidence::Given, std::nullopt, {}};
    std::shared_ptr<const ZoneRules> zone = m_run.zone;
    if (m_run.action == ZoneAction::Infer) {
      std::optional<FoundZone> found;
      if (m_clipOfPair && m_stillZone) {
        found = FoundZone{m_stillZone->offset, ZoneEvidence::Still};
      } else {
        found = inferZone(file);
      }
      if (!m_clipOfPair) m_stillZone = found;
      if (!found) {
        item.evidence = ZoneEvidence::None;
        m_engine.countItemError(&RunCounters::NoSource, readCounts, kErrNoSource, path,
                                tr("zone unknown: no GPS time near the date taken, and no zone "
                                   "in the maker note"));
        if (m_run.report != nullptr) m_run.report->push_back(std::move(item));
        return leave();
      }
      item.evidence = found->evidence;
      item.inferred = found->offset;
      zone = std::make_shared<const ZoneRules>(ZoneRules::fixed(found->offset));
    }
    media::DateTargets targets;
    targets.addMissing = m_engine.plan.exif.addMissing;
    if (file.kind() == media::MediaKind::Video) {
      const media::StoredDate& taken = file.date(media::DateTag::Original);
      if (!taken.offset || !taken.instant) {
        ++readCounts.MissingOffsetTags;
        m_engine.logItemError(kErrExifWrite, path,
                              tr("the video has no Apple creation date, whose zone would change"));
        return leave();
      }
      const auto [target, change] = videoTarget(m_run.action, *zone, taken);
      targets.dates[media::indexOf(media::DateTag::Original)] = target;
      item.dates.push_back(change);
    } else {
      for (const TagKind& k : kTagKinds) {
        const media::StoredDate& tag = file.date(k.tag);
        const auto after = zonedClock(m_engine, m_run.action, *zone, tag);
        if (!after) continue;
        targets.dates[media::indexOf(k.tag)] = targetOf(m_engine, tag, *after);
        item.dates.push_back({k.kind, clockOf(tag), tag.offset, *after});
      }
    }
    if (item.dates.empty()) {
      m_engine.countItemError(&RunCounters::NoExif, readCounts, kErrExifRead, path,
                              tr("no EXIF date"));
      return leave();
    }
    if (WriteItemContent(m_engine, path, targets, writeCounts, read) && m_run.report != nullptr) {
      m_run.report->push_back(std::move(item));
    }
    return writeCounts;
  }

  Engine& m_engine;
  const ZoneRun& m_run;
  std::optional<FoundZone> m_stillZone;  // inferred for the still of the pair taken up
  bool m_clipOfPair = false;
};

}  // namespace

RunCounters ChangeZones(Engine& engine, const std::vector<std::string>& paths, const ZoneRun& run) {
  engine.StartRun();
  engine.plan.setZoneRun();
  engine.StartChanges();
  ZoneWalk walk(engine, run);
  for (const std::string& path : paths) {
    if (cancelRequested(engine)) break;
    walk.path(path);
  }
  return engine.run.counters;
}

}  // namespace tavik::engine
