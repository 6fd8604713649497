#include "engine/SingleItem.h"

#include "engine/FileNameSource.h"
#include "engine/ItemDateIO.h"

namespace tavik::engine {
namespace {

void startRunIfAsked(Engine& engine, bool startRun, bool openUndo) {
  if (!startRun) return;
  engine.run.ResetRun();
  if (openUndo) engine.StartChanges();
}

bool readSourceDate(Engine& engine, const std::string& path, bool isDir, bool startRun,
                    SourceDate& date) {
  startRunIfAsked(engine, startRun, false);
  if (engine.options.NameSource()) {
    const auto nameDate = ReadItemNameDate(engine, path, engine.run.counters);
    if (!nameDate) return false;
    date = SourceDate{nameDateValue(*nameDate), !nameDate->time};
    return true;
  }
  ItemRead read;
  if (!ReadItemDates(engine, path, isDir, engine.run.counters, read)) return false;
  const auto source = engine.options.SourceKind(isDir);
  if (!source || (isExifKind(*source) && !read.exifRead)) return false;
  date = SourceDate{read.dates[*source], false};
  return true;
}

}  // namespace

bool ReadFileSourceDate(Engine& engine, const std::string& path, bool startRun, SourceDate& date) {
  return readSourceDate(engine, path, false, startRun, date);
}

bool ReadDirSourceDate(Engine& engine, const std::string& path, bool startRun, SourceDate& date) {
  return readSourceDate(engine, path, true, startRun, date);
}

bool ReadFileSourceDate(Engine& engine, const std::string& path, bool startRun,
                        DateTimeValue& value) {
  SourceDate date;
  if (!readSourceDate(engine, path, false, startRun, date)) return false;
  value = date.value;
  return true;
}

bool ReadDirSourceDate(Engine& engine, const std::string& path, bool startRun,
                       DateTimeValue& value) {
  SourceDate date;
  if (!readSourceDate(engine, path, true, startRun, date)) return false;
  value = date.value;
  return true;
}

bool SaveFileDate(Engine& engine, const std::string& path, bool startRun, DateTimeValue value) {
  startRunIfAsked(engine, startRun, true);
  ItemDates newDates;
  const KindFlags targets = engine.options.TargetSet();
  for (DateKind kind : kAllDateKinds) {
    if (isSet(targets, kind)) newDates[kind] = value;
  }
  return WriteItemDates(engine, path, newDates, false, engine.run.counters);
}

bool SaveDirDate(Engine& engine, const std::string& path, bool startRun, DateTimeValue value) {
  startRunIfAsked(engine, startRun, true);
  const KindFlags targets = engine.options.TargetSet();
  ItemDates newDates;
  bool anyTarget = false;
  for (DateKind kind : {DateKind::Created, DateKind::Modified, DateKind::LastAccess}) {
    if (isSet(targets, kind)) {
      newDates[kind] = value;
      anyTarget = true;
    }
  }
  if (!anyTarget) return false;
  return WriteItemDates(engine, path, newDates, true, engine.run.counters);
}

}  // namespace tavik::engine
