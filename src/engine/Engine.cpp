#include "engine/Engine.h"

#include "engine/Conversion.h"
#include "engine/FailureText.h"
#include "engine/TakeoutSource.h"
#include "engine/XmpSidecarSource.h"
#include "platform/PathForm.h"

namespace tavik::engine {

void Engine::countItemError(std::int32_t RunCounters::*counter, RunCounters& counters,
                            const char* code, const std::string& path, std::string_view reason) {
  ++(counters.*counter);
  logItemError(code, path, reason);
}

void Engine::logItemError(const char* code, const std::string& path, std::string_view reason) {
  if (!options.OptErrDetails) return;
  std::string line = code + platform::shownPath(path);
  if (!reason.empty()) line.append(": ").append(reason);
  run.log.AppendLog(line);
}

void Engine::countAccessError(RunCounters& counters, const std::string& path, ItemKind item,
                              std::string_view reason) {
  if (item == ItemKind::Directory) {
    countItemError(&RunCounters::DirAccessErrors, counters, kErrDirAccess, path, reason);
  } else {
    countItemError(&RunCounters::FileAccessErrors, counters, kErrFileAccess, path, reason);
  }
}

void Engine::countAccessError(RunCounters& counters, const std::string& path, ItemKind item) {
  countAccessError(counters, path, item, FailureText(fs.lastFailure()));
}

void Engine::logItem(const std::string& path) {
  if (options.OptLogDetails) run.log.AppendLog(platform::shownPath(path));
}

void Engine::StartRun(DateChange dateChange) {
  run.ResetRun();
  plan = ItemPlan(options, dateChange);
  takeout = plan.itemSource == ItemSource::Takeout ? std::make_shared<TakeoutFolders>() : nullptr;
  // A folder may have changed since the last run.
  xmpSidecars = nullptr;
}

void Engine::OpenUndoEntry() { undo.OpenUndoEntry(plan.fileTargets, localNow()); }

void Engine::StartChanges() {
  if (options.OptUndo) OpenUndoEntry();
  if (journal != nullptr) journal->begin(plan.fileTargets);
}

}  // namespace tavik::engine
