#include "engine/SingleItem.h"

#include "engine/ItemDateIO.h"

namespace tavik::engine {
namespace {

void startRunIfAsked(Engine& engine, bool startRun, bool openUndo) {
  if (!startRun) return;
  engine.run.ResetRun();
  if (openUndo) engine.StartChanges();
}

}  // namespace

bool ReadFileSourceDate(Engine& engine, const std::string& path, bool startRun,
                        DateTimeValue& value) {
  startRunIfAsked(engine, startRun, false);
  ItemRead read;
  if (!ReadItemDates(engine, path, false, engine.run.counters, read)) return false;
  const auto source = engine.options.SourceKind(false);
  if (!source || (isExifKind(*source) && !read.exifRead)) return false;
  value = read.dates[*source];
  return true;
}

bool ReadDirSourceDate(Engine& engine, const std::string& path, bool startRun,
                       DateTimeValue& value) {
  startRunIfAsked(engine, startRun, false);
  ItemRead read;
  if (!ReadItemDates(engine, path, true, engine.run.counters, read)) return false;
  const auto source = engine.options.SourceKind(true);
  if (!source) return false;
  value = read.dates[*source];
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
