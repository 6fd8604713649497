// The engine object: the process-wide records of the system (the option set, the run state,
// the undo history) with the file system and the user interface it works through. The program
// owns one; each test makes its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Options.h"
#include "engine/RunState.h"
#include "engine/UndoHistory.h"
#include "engine/UserInterface.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

class Engine {
 public:
  Engine(platform::FileSystem& fileSystem, UserInterface& userInterface)
      : fs(fileSystem), ui(userInterface) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  platform::FileSystem& fs;
  UserInterface& ui;
  OptionSet options;
  RunState run;
  UndoHistory undo;
  // The remembered dates: no list before the first remembering, afterwards a list (possibly
  // empty) in the order the items were taken, and the kinds they are written back into.
  std::optional<std::vector<MyDateFile>> RememberList;
  KindFlags RememberedKinds{};

  // Counts one item error in `counters` and, with OptErrDetails, logs the code and the path.
  void countItemError(std::int32_t RunCounters::*counter, RunCounters& counters, const char* code,
                      const std::string& path);
  // Counts an item whose times cannot be read or written: DirAccessErrors or FileAccessErrors.
  void countAccessError(RunCounters& counters, const std::string& path, bool isDir);
  // With OptLogDetails, logs the path of an item taken up.
  void logItem(const std::string& path);
  // Opens an undo entry with the present targets, stamped with the local time now.
  void OpenUndoEntry();
};

}  // namespace tavik::engine
