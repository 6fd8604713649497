#include "engine/SaveItem.h"

#include "engine/DirectoryListing.h"
#include "engine/FileTimes.h"
#include "engine/SingleItem.h"
#include "i18n/Tr.h"

namespace tavik::engine {

SaveResult SaveItemDate(Engine& engine, const std::string& path, ItemKind kind,
                        DateTimeValue value) {
  RunCounters& counters = engine.run.counters;
  if (kind == ItemKind::Directory) {
    const std::int32_t before = counters.DirAccessErrors;
    if (SaveDirDate(engine, path, false, value)) return SaveResult::Saved;
    // A directory without a file-system target is refused before any write could count it.
    if (counters.DirAccessErrors == before) {
      engine.countAccessError(counters, path, true, i18n::tr("no file-system date is a target"));
    }
    return SaveResult::Failed;
  }
  platform::Attributes saved;
  if (!ClearReadOnly(engine, path, saved)) {
    engine.countItemError(&RunCounters::WriteProtected, counters, kErrWriteProtected, path,
                          engine.options.OptWriteProtected
                              ? i18n::tr("read-only, and it could not be unlocked")
                              : i18n::tr("read-only"));
    return SaveResult::WriteProtected;
  }
  const bool written = SaveFileDate(engine, path, false, value);
  RestoreReadOnly(engine, path, saved);
  return written ? SaveResult::Saved : SaveResult::Failed;
}

SaveResult SaveSingleItem(Engine& engine, const std::string& path, ItemKind kind,
                          DateTimeValue value) {
  engine.run.ResetRun();
  engine.StartChanges();
  return SaveItemDate(engine, path, kind, value);
}

RunCounters SaveEachItem(Engine& engine, const std::vector<std::string>& paths,
                         DateTimeValue value) {
  engine.run.ResetRun();
  engine.StartChanges();
  RunCounters& counters = engine.run.counters;
  for (const std::string& path : paths) {
    if (cancelRequested(engine)) break;
    engine.logItem(path);
    const ItemKind kind = engine.fs.isDirectory(path) ? ItemKind::Directory : ItemKind::File;
    ++(kind == ItemKind::Directory ? counters.Dirs : counters.Files);
    SaveItemDate(engine, path, kind, value);
  }
  return counters;
}

}  // namespace tavik::engine
