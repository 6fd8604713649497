#include "engine/SaveItem.h"

#include "engine/DirectoryListing.h"
#include "engine/FileTimes.h"
#include "engine/SingleItem.h"
#include "i18n/Tr.h"

namespace tavik::engine {

SaveResult SaveItemDate(Engine& engine, const std::string& path, ItemKind item,
                        DateTimeValue value) {
  RunCounters& counters = engine.run.counters;
  if (item == ItemKind::Directory) {
    const std::int32_t before = counters.DirAccessErrors;
    if (SaveDirDate(engine, path, RunScope::RunInProgress, value)) return SaveResult::Saved;
    // A directory without a file-system target is refused before any write could count it.
    if (counters.DirAccessErrors == before) {
      engine.countAccessError(counters, path, item, i18n::tr("no file-system date is a target"));
    }
    return SaveResult::Failed;
  }
  const FileUnlock unlock(engine, path);
  if (!unlock.writable()) {
    engine.countItemError(&RunCounters::WriteProtected, counters, kErrWriteProtected, path,
                          engine.options.OptWriteProtected
                              ? i18n::tr("read-only, and it could not be unlocked")
                              : i18n::tr("read-only"));
    return SaveResult::WriteProtected;
  }
  return SaveFileDate(engine, path, RunScope::RunInProgress, value) ? SaveResult::Saved
                                                                    : SaveResult::Failed;
}

SaveResult SaveSingleItem(Engine& engine, const std::string& path, ItemKind item,
                          DateTimeValue value) {
  engine.StartRun();
  engine.StartChanges();
  return SaveItemDate(engine, path, item, value);
}

RunCounters SaveEachItem(Engine& engine, const std::vector<std::string>& paths,
                         DateTimeValue value) {
  engine.StartRun();
  engine.StartChanges();
  RunCounters& counters = engine.run.counters;
  for (const std::string& path : paths) {
    if (cancelRequested(engine)) break;
    engine.logItem(path);
    const ItemKind item = engine.fs.isDirectory(path) ? ItemKind::Directory : ItemKind::File;
    ++(item == ItemKind::Directory ? counters.Dirs : counters.Files);
    // Every failure was counted.
    static_cast<void>(SaveItemDate(engine, path, item, value));
  }
  return counters;
}

}  // namespace tavik::engine
