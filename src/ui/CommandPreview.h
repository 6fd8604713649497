// Tries a batch command that writes before it runs: the command runs on a trial engine, whose
// file system keeps every write in memory, and the preview window lists what it would change.
// The trial asks the command's own questions; the run that follows answers them as the user did
// (EngineUserInterface::replay).
#pragma once

#include <QString>
#include <functional>

#include "engine/Engine.h"
#include "engine/ResultSummary.h"
#include "ui/DialogService.h"
#include "ui/EngineUserInterface.h"

class QWidget;

namespace tavik::ui {

// A batch command, run on the engine it is given.
using BatchOperation = std::function<engine::RunCounters(engine::Engine&)>;

struct PreviewRequest {
  engine::Engine& engine;  // the program's: its options, undo history and remembered dates
  EngineUserInterface& userInterface;
  DialogService& dialogs;
  QWidget* parent = nullptr;
  QString description;  // what the run takes its dates from and writes, in words
  engine::ReadOnlyFiles readOnlyFiles = engine::ReadOnlyFiles::LeftAlone;
  engine::MissingSource missingSource = engine::MissingSource::SourceFile;
};

// Runs the trial and shows the preview; true when the user applies the command. False, without
// a preview, when the user declined one of the command's questions or the trial ended with an
// error message before it took up any item. On true, the user interface replays the trial's
// questions and messages until its endReplay.
bool PreviewApproves(const PreviewRequest& request, const BatchOperation& operation);

}  // namespace tavik::ui
