#include "engine/Engine.h"

#include "engine/Conversion.h"
#include "engine/FailureText.h"

namespace tavik::engine {

void Engine::countItemError(std::int32_t RunCounters::*counter, RunCounters& counters,
                            const char* code, const std::string& path, std::string_view reason) {
  ++(counters.*counter);
  logItemError(code, path, reason);
}

void Engine::logItemError(const char* code, const std::string& path, std::string_view reason) {
  if (!options.OptErrDetails) return;
  std::string line = code + path;
  if (!reason.empty()) line.append(": ").append(reason);
  run.log.AppendLog(line);
}

void Engine::countAccessError(RunCounters& counters, const std::string& path, bool isDir,
                              std::string_view reason) {
  if (isDir) {
    countItemError(&RunCounters::DirAccessErrors, counters, kErrDirAccess, path, reason);
  } else {
    countItemError(&RunCounters::FileAccessErrors, counters, kErrFileAccess, path, reason);
  }
}

void Engine::countAccessError(RunCounters& counters, const std::string& path, bool isDir) {
  countAccessError(counters, path, isDir, FailureText(fs.lastFailure()));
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
