#include "engine/SetDates.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

#include "engine/Conversion.h"
#include "engine/DirectoryListing.h"
#include "engine/FileNameSource.h"
#include "engine/FileTimes.h"
#include "engine/Increase.h"
#include "engine/ItemDateIO.h"
#include "engine/ItemSourceDate.h"
#include "engine/LivePhotoPairs.h"
#include "engine/XmpSidecarTarget.h"
#include "i18n/Tr.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

// A run that sets each target from its own present value moves each by the increase.
DateChange changeOfRun(const OptionSet& options) {
  return options.OptOriginalTime && options.OptSource_EachTarget ? DateChange::Shift
                                                                 : DateChange::Set;
}

void startRun(Engine& engine) {
  engine.StartRun(changeOfRun(engine.options));
  engine.StartChanges();
}

// A Live Photo's still, then its clip, each counted as a file; the pair is counted once, however
// many times the run meets its halves. The clip takes the date its still took where the run gives
// items one running date, or with OptPairsFromStill where it sets dates; else its own, as the
// still does.
void takeUpPair(Engine& engine, const std::string& still, const std::string& clip,
                DateTimeValue& base) {
  if (!engine.livePairs->take(still)) return;
  const DateTimeValue stillBase = base;
  engine.logItem(still);
  ++engine.run.counters.Files;
  const std::optional<SourceDate> stillDate = SetItemDates(engine, still, base, ItemKind::File);
  if (cancelRequested(engine)) return;
  engine.logItem(clip);
  ++engine.run.counters.Files;
  ++engine.run.counters.Pairs;
  DateTimeValue clipBase = stillBase;
  if (!engine.options.OptPairsFromStill || engine.plan.change != DateChange::Set) {
    static_cast<void>(SetItemDates(engine, clip, clipBase, ItemKind::File));
  } else if (stillDate) {
    static_cast<void>(SetItemDates(engine, clip, clipBase, ItemKind::File, &*stillDate));
  } else {
    engine.countItemError(&RunCounters::NoSource, engine.run.counters, kErrNoSource, clip,
                          i18n::tr("its Live Photo still gave it no date"));
  }
}

void takeUpFile(Engine& engine, const std::string& path, DateTimeValue& base) {
  if (engine.livePairs) {
    if (const auto partner = engine.livePairs->partnerOf(engine, path)) {
      if (partner->isStill) {
        takeUpPair(engine, partner->path, path, base);
      } else {
        takeUpPair(engine, path, partner->path, base);
      }
      return;
    }
  }
  engine.logItem(path);
  ++engine.run.counters.Files;
  static_cast<void>(SetItemDates(engine, path, base, ItemKind::File));
}

void takeUpDirectory(Engine& engine, const std::string& dir, DateTimeValue& base) {
  if (!engine.options.OptToolsSetDirTime) return;
  engine.logItem(dir);
  ++engine.run.counters.Dirs;
  static_cast<void>(SetItemDates(engine, dir, base, ItemKind::Directory));
}

// The file-system targets computed from a file time of the item (a shift of each target, or
// the source date moved) as instants, with the digits below the millisecond of the time they
// came from, which the date-time values cannot carry.
ExactTimes carriedInstants(const OptionSet& options, const ItemRead& read, const ItemDates& dates,
                           const KindFlags& targets, DateChange change,
                           std::optional<DateKind> source) {
  const auto stampOf = [&](DateKind kind) -> const platform::TimeStamp* {
    switch (kind) {
      case DateKind::Created:
        return &read.fileTimes.stamps.created;
      case DateKind::Modified:
        return &read.fileTimes.stamps.modified;
      case DateKind::LastAccess:
        return &read.fileTimes.stamps.accessed;
      default:
        return nullptr;
    }
  };
  ExactTimes exact;
  const std::pair<DateKind, std::optional<platform::TimeStamp> ExactTimes::*> kinds[] = {
      {DateKind::Created, &ExactTimes::created},
      {DateKind::Modified, &ExactTimes::modified},
      {DateKind::LastAccess, &ExactTimes::lastaccess}};
  for (const auto& [kind, field] : kinds) {
    if (!isSet(targets, kind) || dates[kind] == 0) continue;
    const std::optional<DateKind> origin = change == DateChange::Shift ? kind : source;
    const platform::TimeStamp* from = origin ? stampOf(*origin) : nullptr;
    if (from == nullptr) continue;
    if (const auto fileTime = ConvertToFileTime(options.ActiveConversion(), dates[kind])) {
      exact.*field = withSubMilliseconds(platform::stampFromFileTime(*fileTime), *from);
    }
  }
  return exact;
}

// The file-system targets of a source that names its instant take that instant as it is.
ExactTimes sourceInstants(const platform::TimeStamp& instant, const KindFlags& targets) {
  ExactTimes exact;
  if (isSet(targets, DateKind::Created)) exact.created = instant;
  if (isSet(targets, DateKind::Modified)) exact.modified = instant;
  if (isSet(targets, DateKind::LastAccess)) exact.lastaccess = instant;
  return exact;
}

void depthFirst(Engine& engine, const std::string& directory, DateTimeValue& base) {
  const std::string dir = withSeparator(directory);
  takeUpDirectory(engine, dir, base);
  DirectoryLists lists = ListDirectory(engine, dir);

  auto subdirectoryBlock = [&] {
    SortPaths(lists.subdirectories);
    for (const std::string& sub : lists.subdirectories) {
      if (cancelRequested(engine)) return;
      depthFirst(engine, sub, base);
    }
  };
  auto fileBlock = [&] {
    SortPaths(lists.files);
    planReadAhead(engine, lists.files);
    for (std::size_t i = 0; i < lists.files.size(); ++i) {
      if (cancelRequested(engine)) return;
      if (engine.readAhead != nullptr) engine.readAhead->reached(i);
      takeUpFile(engine, lists.files[i], base);
    }
  };
  if (engine.options.OptFilesFirst) {
    fileBlock();
    subdirectoryBlock();
  } else {
    subdirectoryBlock();
    fileBlock();
  }
}

}  // namespace

std::optional<SourceDate> SetItemDates(Engine& engine, const std::string& path, DateTimeValue& base,
                                       ItemKind item, const SourceDate* given) {
  const ItemPlan& plan = engine.plan;
  std::optional<SourceDate> ownSource;
  const bool readsSource = plan.itemSource != ItemSource::None && given == nullptr;
  // With a camera to keep to, the source waits for the read that tells the file's camera.
  const bool sourceFirst = readsSource && SourceBeforeRead(plan.itemSource) && !plan.camera.any();
  if (sourceFirst) {
    // An item without a date from its source is left as it is.
    ownSource = ReadItemSourceDate(engine, path, nullptr, engine.run.counters);
    if (!ownSource) return std::nullopt;
  }
  const KindFlags& targets = plan.targets(item);
  // A run whose only target is the files' sidecars leaves the files themselves as they are.
  const bool writesItem = std::ranges::any_of(targets, [](bool t) { return t; });
  // Only a file is unlocked, once for its whole way.
  std::optional<FileUnlock> unlock;
  if (item == ItemKind::File && writesItem && !unlock.emplace(engine, path).writable()) {
    ++engine.run.counters.WriteProtected;
    return std::nullopt;
  }
  RunCounters readCounts;
  RunCounters writeCounts;
  ItemRead read;
  if (!ReadItemForWrite(engine, path, item, readCounts, read)) {
    engine.run.counters.add(readCounts);
    return std::nullopt;
  }
  if (read.otherCamera) {
    ++readCounts.OtherCamera;
    PutTimesBack(engine, path, read, readCounts);
    engine.run.counters.add(readCounts);
    return std::nullopt;
  }
  if (readsSource && !sourceFirst) {
    ownSource = ReadItemSourceDate(engine, path, &read, readCounts);
    if (!ownSource) {
      PutTimesBack(engine, path, read, readCounts);
      engine.run.counters.add(readCounts);
      return std::nullopt;
    }
  }
  if (given != nullptr) ownSource = *given;
  ItemDates dates = read.dates;
  std::optional<DateKind> from;
  ExactTimes exact;
  std::optional<SourceDate> taken;
  if (plan.change == DateChange::Shift) {
    for (DateKind kind : kAllDateKinds) {
      // An EXIF target the file does not have stays without a value.
      if (isSet(targets, kind) && (!isExifKind(kind) || dates[kind] != 0)) {
        dates[kind] = IncreaseDateTime(plan.increase, dates[kind]);
      }
    }
    exact = carriedInstants(engine.options, read, dates, targets, plan.change, from);
  } else {
    if (given != nullptr) {
      base = given->value;
    } else if (ownSource) {
      base = IncreaseDateTime(plan.increase, ownSource->value);
    } else if (plan.ownDates) {
      if (const auto source = plan.source(item)) {
        base = dates[*source];
        from = source;
      }
      if (item == ItemKind::Directory || base != 0) base = IncreaseDateTime(plan.increase, base);
    }
    // A name's date without a time gives each target its calendar date alone.
    const bool dateOnly = ownSource && ownSource->dateOnly;
    for (DateKind kind : kAllDateKinds) {
      if (isSet(targets, kind)) {
        dates[kind] = dateOnly ? WithCalendarDate(dates[kind], base) : base;
      }
    }
    // A given date is taken as its item took it: its instant stands where it was exact.
    const bool exactSource =
        ownSource && ownSource->instant && (given != nullptr || !plan.increase.any());
    exact = exactSource ? sourceInstants(*ownSource->instant, targets)
                        : carriedInstants(engine.options, read, dates, targets, plan.change, from);
    if (base != 0)
      taken = SourceDate{base, dateOnly, exactSource ? ownSource->instant : std::nullopt};
  }
  // A failed write was counted; the running date moves on all the same.
  if (writesItem) {
    static_cast<void>(WriteItemDates(engine, path, dates, item, writeCounts, read, &exact));
  } else {
    PutTimesBack(engine, path, read, readCounts);
  }
  if (item == ItemKind::File && plan.sidecarTarget && !engine.run.CancelRequested) {
    WriteXmpSidecars(engine, path, base, taken ? taken->instant : std::nullopt, writeCounts);
  }
  if (!plan.ownDates) base = IncreaseDateTime(plan.increase, base);
  readCounts.maximum(writeCounts);
  engine.run.counters.add(readCounts);
  return taken;
}

RunCounters SetDatesForFiles(Engine& engine, const std::vector<std::string>& files,
                             DateTimeValue& base) {
  startRun(engine);
  engine.run.startProgress(files.size());
  for (const std::string& path : files) {
    if (cancelRequested(engine)) break;
    takeUpFile(engine, path, base);
    ++engine.run.ProgressDone;
  }
  return engine.run.counters;
}

RunCounters SetDatesDepthFirst(Engine& engine, const std::string& directory, DateTimeValue& base) {
  startRun(engine);
  depthFirst(engine, directory, base);
  return engine.run.counters;
}

RunCounters SetDatesBreadthFirst(Engine& engine, const std::string& directory,
                                 DateTimeValue& base) {
  startRun(engine);
  // Each entry keeps its directory held until it is taken up.
  struct Queued {
    std::string path;
    std::shared_ptr<const platform::DirectoryHold> folder;
  };
  std::deque<Queued> queue{{withSeparator(directory), nullptr}};
  while (!queue.empty()) {
    engine.ui.processMessages();
    const Queued entry = std::move(queue.front());
    queue.pop_front();
    if (engine.run.CancelRequested) continue;
    if (entry.path.back() != '/') {
      takeUpFile(engine, entry.path, base);
      continue;
    }
    takeUpDirectory(engine, entry.path, base);
    DirectoryLists lists = ListDirectory(engine, entry.path);
    SortPaths(lists.subdirectories);
    SortPaths(lists.files);
    auto& first = engine.options.OptFilesFirst ? lists.files : lists.subdirectories;
    auto& second = engine.options.OptFilesFirst ? lists.subdirectories : lists.files;
    for (auto* list : {&first, &second}) {
      for (std::string& path : *list) {
        if (cancelRequested(engine)) break;
        queue.push_back({std::move(path), lists.hold});
      }
    }
  }
  return engine.run.counters;
}

}  // namespace tavik::engine
