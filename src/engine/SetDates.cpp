#include "engine/SetDates.h"

#include <deque>
#include <memory>

#include "engine/Conversion.h"
#include "engine/DirectoryListing.h"
#include "engine/FileNameSource.h"
#include "engine/FileTimes.h"
#include "engine/Increase.h"
#include "engine/ItemDateIO.h"
#include "i18n/Tr.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

void startRun(Engine& engine) {
  engine.run.ResetRun();
  engine.StartChanges();
}

// Writes the item unless a target holds a date the increase moved beyond the calendar: such an
// item is counted as an access error and keeps its dates.
void writeItem(Engine& engine, const std::string& path, const ItemRead& present,
               const ItemDates& dates, bool isDir, const KindFlags& targets,
               const ExactTimes& exact, RunCounters& counters) {
  for (DateKind kind : kAllDateKinds) {
    if (isSet(targets, kind) && !isWritableDate(dates[kind])) {
      engine.countAccessError(counters, path, isDir, i18n::tr("date outside the years 1 to 9999"));
      return;
    }
  }
  // The item was read a moment ago: its write need not read it again.
  WriteItemDates(engine, path, dates, isDir, counters, present, &exact);
}

void takeUpFile(Engine& engine, const std::string& path, const IncreaseAmounts& amounts,
                DateTimeValue& base) {
  engine.logItem(path);
  ++engine.run.counters.Files;
  SetItemDates(engine, path, amounts, base, false);
}

void takeUpDirectory(Engine& engine, const std::string& dir, const IncreaseAmounts& amounts,
                     DateTimeValue& base) {
  if (!engine.options.OptToolsSetDirTime) return;
  engine.logItem(dir);
  ++engine.run.counters.Dirs;
  SetItemDates(engine, dir, amounts, base, true);
}

// The file-system targets computed from a file time of the item (a shift of each target, or
// the source date moved) as instants, with the digits below the millisecond of the time they
// came from, which the date-time values cannot carry.
ExactTimes carriedInstants(const OptionSet& options, const ItemRead& read, const ItemDates& dates,
                           const KindFlags& targets, bool shift, std::optional<DateKind> source) {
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
    const platform::TimeStamp* from = shift ? stampOf(kind) : source ? stampOf(*source) : nullptr;
    if (from == nullptr) continue;
    if (const auto fileTime = ConvertToFileTime(options.ActiveConversion(), dates[kind])) {
      exact.*field = withSubMilliseconds(platform::stampFromFileTime(*fileTime), *from);
    }
  }
  return exact;
}

}  // namespace

void SetItemDates(Engine& engine, const std::string& path, const IncreaseAmounts& amounts,
                  DateTimeValue& base, bool isDir) {
  const OptionSet& options = engine.options;
  std::optional<NameDate> nameDate;
  if (options.NameSource()) {
    // A name without a date leaves the item as it is.
    nameDate = ReadItemNameDate(engine, path, engine.run.counters);
    if (!nameDate) return;
  }
  platform::Attributes saved;
  if (!isDir && !ClearReadOnly(engine, path, saved)) {
    ++engine.run.counters.WriteProtected;
    return;
  }
  KindFlags targets = options.TargetSet();
  if (isDir) {
    for (DateKind kind : {DateKind::ExifDt, DateKind::ExifDto, DateKind::ExifDtd}) {
      targets[static_cast<std::size_t>(index(kind))] = false;
    }
  }
  RunCounters readCounts;
  RunCounters writeCounts;
  ItemRead read;
  if (ReadItemDates(engine, path, isDir, readCounts, read)) {
    ItemDates dates = read.dates;
    const bool shift = options.OptOriginalTime && options.OptSource_EachTarget;
    std::optional<DateKind> from;
    if (shift) {
      for (DateKind kind : kAllDateKinds) {
        // An EXIF target the file does not have stays without a value.
        if (isSet(targets, kind) && (!isExifKind(kind) || dates[kind] != 0)) {
          dates[kind] = IncreaseDateTime(amounts, dates[kind]);
        }
      }
    } else {
      if (nameDate) {
        base = IncreaseDateTime(amounts, nameDateValue(*nameDate));
      } else if (options.OptOriginalTime) {
        if (const auto source = options.SourceKind(isDir)) {
          base = dates[*source];
          from = source;
        }
        if (isDir || base != 0) base = IncreaseDateTime(amounts, base);
      }
      // A name's date without a time gives each target its calendar date alone.
      const bool dateOnly = nameDate && !nameDate->time;
      for (DateKind kind : kAllDateKinds) {
        if (isSet(targets, kind)) {
          dates[kind] = dateOnly ? WithCalendarDate(dates[kind], base) : base;
        }
      }
    }
    engine.change = shift ? DateChange::Shift : DateChange::Set;
    writeItem(engine, path, read, dates, isDir, targets,
              carriedInstants(options, read, dates, targets, shift, from), writeCounts);
    engine.change = DateChange::Set;
    if (!options.EachItemOwnDate()) base = IncreaseDateTime(amounts, base);
  }
  if (!isDir) RestoreReadOnly(engine, path, saved);
  readCounts.maximum(writeCounts);
  engine.run.counters.add(readCounts);
}

RunCounters SetDatesForFiles(Engine& engine, const std::vector<std::string>& files,
                             const IncreaseAmounts& amounts, DateTimeValue& base) {
  startRun(engine);
  for (const std::string& path : files) {
    if (cancelRequested(engine)) break;
    takeUpFile(engine, path, amounts, base);
  }
  return engine.run.counters;
}

RunCounters SetDatesDepthFirst(Engine& engine, const std::string& directory,
                               const IncreaseAmounts& amounts, DateTimeValue& base, bool topLevel) {
  if (topLevel) startRun(engine);
  const std::string dir = withSeparator(directory);
  takeUpDirectory(engine, dir, amounts, base);
  DirectoryLists lists = ListDirectory(engine, dir);

  auto subdirectoryBlock = [&] {
    SortPaths(lists.subdirectories);
    for (const std::string& sub : lists.subdirectories) {
      if (cancelRequested(engine)) return;
      SetDatesDepthFirst(engine, sub, amounts, base, false);
    }
  };
  auto fileBlock = [&] {
    SortPaths(lists.files);
    planReadAhead(engine, lists.files);
    for (std::size_t i = 0; i < lists.files.size(); ++i) {
      if (cancelRequested(engine)) return;
      if (engine.readAhead != nullptr) engine.readAhead->reached(i);
      takeUpFile(engine, lists.files[i], amounts, base);
    }
  };
  if (engine.options.OptFilesFirst) {
    fileBlock();
    subdirectoryBlock();
  } else {
    subdirectoryBlock();
    fileBlock();
  }
  return engine.run.counters;
}

RunCounters SetDatesBreadthFirst(Engine& engine, const std::string& directory,
                                 const IncreaseAmounts& amounts, DateTimeValue& base) {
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
      takeUpFile(engine, entry.path, amounts, base);
      continue;
    }
    takeUpDirectory(engine, entry.path, amounts, base);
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
