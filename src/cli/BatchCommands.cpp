#include "cli/BatchCommands.h"

#include "engine/CopyDates.h"
#include "engine/CsvFiles.h"
#include "engine/DirDates.h"
#include "engine/DirectoryListing.h"
#include "engine/FileTimes.h"
#include "engine/SetDates.h"
#include "engine/SingleItem.h"
#include "i18n/Tr.h"

namespace tavik::cli {
namespace {

using i18n::tr;
using i18n::trNoop;

constexpr engine::QuestionKind kWarning = engine::QuestionKind::OkCancelWarning;

// The single-item save for each path, as one run with one undo entry: a read-only file is
// unlocked only when allowed, and a directory takes only its file-system dates.
engine::RunCounters saveEachItem(engine::Engine& engine, const Request& request,
                                 engine::DateTimeValue value) {
  engine.run.ResetRun();
  engine.StartChanges();
  engine::RunCounters& counters = engine.run.counters;
  for (const std::string& path : request.operands) {
    if (engine::cancelRequested(engine)) break;
    engine.logItem(path);
    if (engine.fs.isDirectory(path)) {
      ++counters.Dirs;
      const std::int32_t before = counters.DirAccessErrors;
      if (!engine::SaveDirDate(engine, path, false, value) && counters.DirAccessErrors == before) {
        engine.countAccessError(counters, path, true);
      }
      continue;
    }
    ++counters.Files;
    platform::Attributes saved;
    if (!engine::ClearReadOnly(engine, path, saved)) {
      engine.countItemError(&engine::RunCounters::WriteProtected, counters,
                            engine::kErrWriteProtected, path);
      continue;
    }
    engine::SaveFileDate(engine, path, false, value);
    engine::RestoreReadOnly(engine, path, saved);
  }
  return counters;
}

}  // namespace

BatchOutcome runBatch(engine::Engine& engine, ConsoleUserInterface& ui, const Request& request,
                      engine::DateTimeValue mainDate) {
  BatchOutcome outcome;
  const auto& paths = request.operands;
  engine::DateTimeValue base = mainDate;
  const engine::IncreaseAmounts increase = engine.options.GetIncreaseAmounts();
  // Asks the question, if any, and starts the progress; false when the answer was no.
  auto start = [&](std::string_view question) {
    if (!question.empty() && !ui.ask(tr(question), kWarning)) return false;
    ui.showProgress();
    if (ui.runRefused()) return false;
    outcome.ran = true;
    return true;
  };

  switch (*request.command) {
    case Command::Show:
      break;
    case Command::Set:
      if (start({})) outcome.counters = saveEachItem(engine, request, mainDate);
      break;
    case Command::SetFiles:
      if (start(trNoop("You are going to change the dates of multiple files."))) {
        outcome.counters = engine::SetDatesForFiles(engine, paths, increase, base);
      }
      break;
    case Command::SetTree:
      if (start(
              trNoop("Changing a directory's dates recursively (incl. all dates from all files and "
                     "subdirectories contained therein) may take some time."))) {
        outcome.counters = engine.options.OptBreadthFirst
                               ? engine::SetDatesBreadthFirst(engine, paths[0], increase, base)
                               : engine::SetDatesDepthFirst(engine, paths[0], increase, base, true);
      }
      break;
    case Command::DirDates:
      if (engine.options.OptSource_EachTarget) {
        ui.showMessage(tr("When setting directory dates based on the newest or oldest file "
                          "contained within, only a single source date may be selected.\r\n"
                          "Please choose a source date different from \"Each selected target "
                          "date\"!"),
                       false);
        break;
      }
      if (start(trNoop("Changing a directory's dates recursively (crawling through all files and "
                       "subdirectories contained therein) may take some time."))) {
        outcome.counters =
            engine::SetDirDatesFromFiles(engine, paths[0], *request.newest, mainDate, true)
                .counters;
      }
      break;
    case Command::CopyDates:
      if (start(
              trNoop("Changing a directory's dates recursively (incl. all dates from all files and "
                     "subdirectories contained therein) may take some time."))) {
        outcome.counters = *request.byPath
                               ? engine::CopyDatesByPath(engine, paths[0], paths[0], paths[1], true)
                               : engine::CopyDatesByNameSize(engine, paths[0], paths[1]);
      }
      break;
    case Command::ExportCsv:
      outcome.exportedFile = engine::CsvTargetName(engine.fs, paths[1]);
      if (start(engine.fs.exists(outcome.exportedFile) ? trNoop("File exists, overwrite?") : "")) {
        outcome.counters = engine::ExportTreeCsv(
            engine, paths[0], outcome.exportedFile,
            request.exact ? engine::CsvTimes::Exact : engine::CsvTimes::Plain);
      }
      break;
    case Command::ImportCsv:
      // The import reads the file's header and asks its own question first.
      outcome.counters = engine::ImportCsv(engine, paths[0]);
      outcome.ran = ui.progressStarted();
      break;
  }
  return outcome;
}

}  // namespace tavik::cli
