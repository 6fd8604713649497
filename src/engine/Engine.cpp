#include "engine/Engine.h"

#include "engine/Conversion.h"

namespace tavik::engine {

void Engine::countItemError(std::int32_t RunCounters::*counter, RunCounters& counters,
                            const char* code, const std::string& path) {
  ++(counters.*counter);
  if (options.OptErrDetails) run.log.AppendLog(code + path);
}

void Engine::countAccessError(RunCounters& counters, const std::string& path, bool isDir) {
  if (isDir) {
    countItemError(&RunCounters::DirAccessErrors, counters, kErrDirAccess, path);
  } else {
    countItemError(&RunCounters::FileAccessErrors, counters, kErrFileAccess, path);
  }
}

void Engine::logItem(const std::string& path) {
  if (options.OptLogDetails) run.log.AppendLog(path);
}

void Engine::OpenUndoEntry() { undo.OpenUndoEntry(options.TargetSet(), localNow()); }

void Engine::StartChanges() {
  if (options.OptUndo) OpenUndoEntry();
  if (journal != nullptr) journal->begin(options.TargetSet());
}

}  // namespace tavik::engine
