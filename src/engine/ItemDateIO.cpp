#include "engine/ItemDateIO.h"

#include <cmath>

#include "engine/ExifDates.h"

namespace tavik::engine {

DateTimeValue MergeDateTime(const OptionSet& options, DateTimeValue current,
                            DateTimeValue newValue) {
  if (newValue == 0) return current;
  // Taken apart first: before 1899-12-30 a value's fraction runs backwards from its day.
  const DayAndTime from = splitDateTime(newValue);
  const DayAndTime kept = splitDateTime(current);
  return joinDateTime(
      {options.OptDate ? from.day : kept.day, options.OptTime ? from.timeOfDay : kept.timeOfDay});
}

bool ReadItemDates(Engine& engine, const std::string& path, bool isDir, RunCounters& counters,
                   ItemRead& read) {
  engine.run.CurrentItemText = path;
  read = ItemRead{};
  if (!ReadFileTimes(engine, path, read.fileTimes)) {
    engine.countAccessError(counters, path, isDir);
    return false;
  }
  read.dates[DateKind::Created] = read.fileTimes.created;
  read.dates[DateKind::Modified] = read.fileTimes.modified;
  read.dates[DateKind::LastAccess] = read.fileTimes.lastaccess;

  if (!isDir && engine.options.exifInvolved()) {
    read.exifRead = ReadExifDates(engine, path, read.dates, &read.exif);
    // Reading the content may have touched the file's times: put them back exactly.
    platform::Attributes saved;
    if (ClearReadOnly(engine, path, saved)) {
      WriteFileTimes(engine, path, read.fileTimes.created, read.fileTimes.modified,
                     read.fileTimes.lastaccess, &read.fileTimes);
      RestoreReadOnly(engine, path, saved);
    } else {
      engine.countItemError(&RunCounters::WriteProtected, counters, kErrWriteProtected, path);
    }
    if (!read.exifRead) {
      engine.countItemError(&RunCounters::NoExif, counters, kErrExifRead, path);
    }
  }
  return true;
}

bool WriteItemDates(Engine& engine, const std::string& path, const ItemDates& newDates, bool isDir,
                    RunCounters& counters, const ExactTimes* exact) {
  engine.run.CurrentItemText = path;
  ItemRead read;
  RunCounters readCounters;
  if (!ReadItemDates(engine, path, isDir, readCounters, read)) {
    counters.add(readCounters);
    return false;
  }
  return WriteItemDates(engine, path, newDates, isDir, counters, read, exact);
}

namespace {

// The instants to write for the file-system targets: those `exact` names for a value that the
// merge kept as given.
ExactTimes chosenInstants(const ItemDates& merged, const ItemDates& newDates,
                          const ExactTimes& exact, const KindFlags& targets) {
  ExactTimes chosen;
  auto take = [&](DateKind kind, const std::optional<platform::TimeStamp>& instant,
                  std::optional<platform::TimeStamp>& into) {
    if (instant && isSet(targets, kind) && newDates[kind] != 0 && merged[kind] == newDates[kind]) {
      into = instant;
    }
  };
  take(DateKind::Created, exact.created, chosen.created);
  take(DateKind::Modified, exact.modified, chosen.modified);
  take(DateKind::LastAccess, exact.lastaccess, chosen.lastaccess);
  return chosen;
}

}  // namespace

bool WriteItemDates(Engine& engine, const std::string& path, const ItemDates& newDates, bool isDir,
                    RunCounters& counters, const ItemRead& read, const ExactTimes* exact) {
  engine.run.CurrentItemText = path;
  const OptionSet& options = engine.options;
  ItemDates current = read.dates;
  const ExactTimes before = ExactTimes::of(read.fileTimes.stamps);
  if (engine.journal != nullptr &&
      !engine.journal->recordBefore(MyDateFile{current, path, isDir, before})) {
    // Without its row in the journal the item must not change; the run cannot go on safely.
    engine.countAccessError(counters, path, isDir);
    engine.run.CancelRequested = true;
    return false;
  }
  if (options.OptUndo) engine.undo.RecordUndoItem(path, current, isDir, before);

  const KindFlags targets = options.TargetSet();
  for (DateKind kind : {DateKind::Created, DateKind::Modified, DateKind::LastAccess}) {
    if (isSet(targets, kind)) {
      current[kind] = MergeDateTime(options, current[kind], newDates[kind]);
    }
  }
  if (isDir && options.OptSetDirCreateTime && options.OptTarget_Modified &&
      !options.OptTarget_Created) {
    current[DateKind::Created] =
        MergeDateTime(options, current[DateKind::Created], newDates[DateKind::Modified]);
  }
  FileTimesSnapshot present = read.fileTimes;
  if (!isDir &&
      (options.OptTarget_EXIF_DateTime || options.OptTarget_EXIF_DateTimeOriginal ||
       options.OptTarget_EXIF_DateTimeDigitized) &&
      WriteExifDates(engine, path, current, newDates, counters, read.exif.get()) ==
          ExifWrite::Replaced) {
    // A file written anew has a creation time of its own, which only a target may change.
    FileTimesSnapshot renewed;
    if (ReadFileTimes(engine, path, renewed)) {
      if (!isSet(targets, DateKind::Created)) current[DateKind::Created] = renewed.created;
      present = renewed;
    }
  }
  const ExactTimes instants =
      exact != nullptr ? chosenInstants(current, newDates, *exact, targets) : ExactTimes{};
  if (!WriteFileTimes(engine, path, current[DateKind::Created], current[DateKind::Modified],
                      current[DateKind::LastAccess], &present, &instants)) {
    engine.countAccessError(counters, path, isDir);
    return false;
  }
  return true;
}

}  // namespace tavik::engine
