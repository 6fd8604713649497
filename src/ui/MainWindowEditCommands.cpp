// The Edit menu's batch commands: inputs through dialogs and questions, one engine run inside a
// BatchRun, then the menus, the option commit and the summary in the order each command needs.
#include <QAction>
#include <QDate>
#include <QStringList>
#include <exception>
#include <vector>

#include "engine/CommandQuestions.h"
#include "engine/CopyDates.h"
#include "engine/CsvFiles.h"
#include "engine/DirDates.h"
#include "engine/Placeholder.h"
#include "engine/RememberedDates.h"
#include "engine/RenameFiles.h"
#include "engine/RunWords.h"
#include "engine/SetDates.h"
#include "engine/TreeCommands.h"
#include "engine/UnexpectedErrorText.h"
#include "i18n/Tr.h"
#include "platform/PathForm.h"
#include "ui/EngineUserInterface.h"
#include "ui/FileFilter.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/ShowErrors.h"

namespace tavik::ui {
namespace {

using engine::BatchCommand;
using engine::QuestionBefore;
using i18n::trNoop;

// Shared by the recursive set command and both directory-from-files commands; it stays
// untranslated here, and chooseFolder translates it with i18n::tr when the dialog opens.
constexpr std::string_view kSetTreePrompt =
    trNoop("Which directory's dates shall be set recursively?");

// The filter text is translated first and then passed to QtFileFilter, so the import dialog and
// the export dialog both offer the same translated choice.
QString csvFilter() {
  return QtFileFilter(qtText(i18n::tr("CSV files (*.csv;*.txt)|*.csv;*.txt")));
}

// Each dialog path becomes its byte form through pathBytes, in the same order; an empty list gives
// an empty vector, and reserve sizes the vector once for the whole list.
std::vector<std::string> pathList(const QStringList& paths) {
  std::vector<std::string> list;
  list.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& path : paths) list.push_back(pathBytes(path));
  return list;
}

}  // namespace

// Reports a finished run. The read-only choice follows the OptWriteProtected check: checked gives
// Unlocked, unchecked gives LeftAlone, which is the same mapping runWriting gives the preview
// request.
void MainWindow::ShowErrors(const engine::RunCounters& counters,
                            engine::MissingSource missingSource) {
  const engine::ReadOnlyFiles readOnlyFiles = isChecked(OptWriteProtected)
                                                  ? engine::ReadOnlyFiles::Unlocked
                                                  : engine::ReadOnlyFiles::LeftAlone;
  ui::ShowErrors(counters, m_engine, *ToolsUndo, readOnlyFiles, m_dialogs, this, missingSource);
  // The run may have changed the open item: it is read again, so that Save never writes the date
  // it had before back. An item renamed away stays as shown.
  if ((m_fileOpened || m_dirOpened) && m_engine.fs.exists(pathBytes(m_openedPath))) {
    // Skipped when nothing is open or the path no longer exists, so a missing item is never
    // reloaded.
    reloadOpenItem();
  }
}

// Runs one engine operation inside a BatchRun and turns any exception into text. It returns
// nullopt only when the operation threw, and callers then skip ShowErrors. The log, the cancel
// flag, endReplay and the error box follow in that order.
std::optional<engine::RunCounters> MainWindow::runEngine(
    ProgressStart start, const std::function<engine::RunCounters()>& operation) {
  std::optional<engine::RunCounters> counters;
  std::string failure;
  {
    // The BatchRun lives only inside this block, so it ends before endReplay and before the error
    // box opens.
    const BatchRun run(*this, m_companions.progress, start);
    // Nothing may escape into Qt's event loop; the run ends here and the user is told.
    try {
      // counters is set only when operation returns, so it stays empty exactly when one of the
      // catch clauses ran.
      counters = operation();
    } catch (const std::exception& error) {
      failure = engine::UnexpectedErrorText(error.what());
    } catch (...) {
      // A throw that is not a std::exception has no message, so the error text is built from an
      // empty one.
      failure = engine::UnexpectedErrorText({});
    }
    if (!counters) {
      // The failure is logged while the BatchRun is still alive, so it lands in this run's log
      // ahead of the end line.
      m_engine.run.log.AppendLog(failure);
      // The run stopped short: its end line says so, and the item it stopped at stays shown.
      m_engine.run.CancelRequested = true;
    }
  }
  m_userInterface.endReplay();
  if (!counters) {
    // ShowErrors receives ToolsUndo only on success, so on the failure path the Undo action is set
    // here straight from the engine's undo state.
    ToolsUndo->setEnabled(m_engine.undo.UndoAvailable());
    m_dialogs.message(this, QString::fromLatin1(kApplicationTitle), qtText(failure),
                      MessageKind::Error, Buttons::Ok);
  }
  return counters;
}

// When OptPreview is set, PreviewApproves gets the request and the operation first. Otherwise the
// operation goes straight to runEngine, bound to m_engine.
std::optional<engine::RunCounters> MainWindow::runWriting(ProgressStart start,
                                                          const QString& description,
                                                          engine::MissingSource missingSource,
                                                          const BatchOperation& operation) {
  if (m_engine.options.OptPreview) {
    // The previous run's window goes before the trial asks anything, as a run closes it.
    if (m_companions.progress != nullptr) m_companions.progress->close();
    const PreviewRequest request{m_engine,
                                 m_userInterface,
                                 m_dialogs,
                                 this,
                                 description,
                                 isChecked(OptWriteProtected) ? engine::ReadOnlyFiles::Unlocked
                                                              : engine::ReadOnlyFiles::LeftAlone,
                                 missingSource};
    // A declined preview returns nullopt, the same value as a failed run, so callers skip
    // ShowErrors in both cases.
    if (!PreviewApproves(request, operation)) return std::nullopt;
  }
  return runEngine(start, [&] { return operation(m_engine); });
}

// Builds the sentence that describes a set-dates run. The increase amounts count only when
// OptIncreaseTime is checked; otherwise an empty IncreaseAmounts is passed.
QString MainWindow::datesDescription() {
  const engine::OptionSet& options = m_engine.options;
  std::string rule = engine::DateRuleWords(
      options.EachItemOwnDate(),
      isChecked(OptIncreaseTime) ? options.GetIncreaseAmounts() : engine::IncreaseAmounts{});
  // For example, with no own date per item and an empty rule, the rule becomes just "the date of
  // the main window, <formatted input>"; a non-empty rule is appended after a comma.
  if (!options.EachItemOwnDate()) {
    std::string mainDate =
        engine::ReplacePlaceholder(i18n::tr("the date of the main window, %date%"), "%date%",
                                   engine::formatDisplayDateTime(GetInputFields()));
    rule = rule.empty() ? mainDate : mainDate + ", " + rule;
  }
  // Three nested substitutions: %source% is filled innermost, then %rule%, then %targets%.
  return qtText(engine::ReplacePlaceholder(
      engine::ReplacePlaceholder(
          engine::ReplacePlaceholder(
              i18n::tr("Dates from: %source% (%rule%). Dates written: %targets%."), "%source%",
              engine::SourceWords(options)),
          "%rule%", rule),
      "%targets%", engine::TargetWords(options)));
}

// Held disables both remember commands and enables save, CSV export and forget. Any other value
// gives the reverse, so exactly one side of the group is usable at a time.
void MainWindow::setRememberGroup(RememberedList list) {
  const bool held = list == RememberedList::Held;
  RememberDates->setEnabled(!held);
  RememberDatesRecursive->setEnabled(!held);
  SaveDates->setEnabled(held);
  ExportRemDatesCSV->setEnabled(held);
  ForgetDates->setEnabled(held);
}

// The null check comes first because no progress window may exist yet.
bool MainWindow::progressShown() const {
  return m_companions.progress != nullptr && m_companions.progress->isVisible();
}

// An empty question means the command needs no confirmation and counts as a yes; otherwise the
// question is translated and put to the user.
bool MainWindow::askBatchWarning(std::string_view question) {
  return question.empty() || askWarning(qtText(i18n::tr(question)));
}

// A cancelled folder dialog gives an empty QString, hence an empty string, which every caller
// tests before going on.
std::string MainWindow::chooseFolder(std::string_view prompt) {
  return pathBytes(askFolder(settings::DialogFolder::Directories, qtText(i18n::tr(prompt))));
}

// The first proposal looks like "dates-YYYY-MM-DD.csv", using Qt::ISODate for today.
std::optional<std::string> MainWindow::chooseCsvExportName() {
  // The first export of a session proposes a name of today's date; later ones the name last taken.
  const QString proposed =
      m_csvSaveName.isEmpty()
          ? QStringLiteral("dates-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate))
          : m_csvSaveName;
  const QString chosen =
      askSaveFile(settings::DialogFolder::ExportCsv, m_titles.saveCsv, csvFilter(), proposed);
  if (chosen.isEmpty()) return std::nullopt;
  // The name returned by CsvTargetName, not the raw dialog answer, is what gets remembered,
  // checked for replacement and returned.
  std::string name = engine::CsvTargetName(m_engine.fs, pathBytes(chosen));
  // The name is stored before the replace question, so even a declined replacement is proposed
  // again at the next export.
  m_csvSaveName = pathText(name);
  if (!askBatchWarning(engine::ReplaceFileQuestion(m_engine.fs, name))) return std::nullopt;
  return name;
}

// Used by undo, write-back and CSV import, always with MissingSource::SourceFile. Options are
// committed whatever the outcome, and errors are shown only after a successful run whose progress
// window is visible.
void MainWindow::runAfterEngineQuestion(const QString& description,
                                        const BatchOperation& operation) {
  const auto counters = runWriting(ProgressStart::ByEngine, description,
                                   engine::MissingSource::SourceFile, operation);
  ShowOptions(OptionsDirection::Commit);
  if (counters && progressShown()) ShowErrors(*counters);
}

// StartRemembering runs inside the same guarded run, just before collect. The group is switched to
// Held even when the run failed, and errors are shown before the options commit.
void MainWindow::rememberDates(const std::function<engine::RunCounters()>& collect) {
  const auto counters = runEngine(ProgressStart::Show, [&] {
    engine::StartRemembering(m_engine);
    return collect();
  });
  setRememberGroup(RememberedList::Held);
  if (counters) ShowErrors(*counters);
  ShowOptions(OptionsDirection::Commit);
}

// Returns false when the user backs out before anything runs. It returns true once runWriting was
// reached, even if the preview was declined or the run failed.
bool MainWindow::copyDates(std::string_view sourcePrompt, std::string_view question,
                           const CopyOperation& copy) {
  if (!isEnabled()) return false;
  const std::string source = chooseFolder(sourcePrompt);
  if (source.empty()) return false;
  const std::string target = chooseFolder(trNoop("To which directory shall the dates be copied?"));
  // Short-circuit order: the warning is asked only after both folders were chosen.
  if (target.empty() || !askBatchWarning(question)) return false;
  const QString description = qtText(engine::ReplacePlaceholder(
      engine::ReplacePlaceholder(
          engine::ReplacePlaceholder(i18n::tr("Dates copied from %from% to %to%. Dates written: "
                                              "%targets%."),
                                     "%from%", platform::shownPath(source)),
          "%to%", platform::shownPath(target)),
      "%targets%", engine::TargetWords(m_engine.options)));
  const auto counters =
      runWriting(ProgressStart::Show, description, engine::MissingSource::SourceFile,
                 [&](engine::Engine& engine) { return copy(engine, source, target); });
  if (counters) ShowErrors(*counters);
  return true;
}

// Undo goes through runWriting, so with preview on, it too must be approved first.
void MainWindow::ToolsUndoClick() {
  if (!isEnabled()) return;
  runAfterEngineQuestion(qtText(i18n::tr("The dates the last change replaced are written back.")),
                         [](engine::Engine& engine) { return engine::UndoLastEntry(engine); });
}

// Files come from the dialog's own folder memory for remembered files, kept apart from the folders
// of other commands.
void MainWindow::RememberDatesClick() {
  if (!isEnabled()) return;
  const QStringList files =
      askOpenFiles(settings::DialogFolder::RememberFiles, m_titles.openRemember, ItemFileFilter());
  if (files.isEmpty()) return;
  const std::vector<std::string> paths = pathList(files);
  // paths is captured by reference; this is sound because rememberDates runs the lambda before it
  // returns.
  rememberDates([&] { return engine::RememberFiles(m_engine, paths); });
}

void MainWindow::RememberDatesRecursiveClick() {
  if (!isEnabled()) return;
  const std::string folder =
      chooseFolder(trNoop("Which directory's dates shall be remembered recursively?"));
  if (folder.empty() || !askBatchWarning(QuestionBefore(BatchCommand::RememberTree))) return;
  rememberDates([&] { return engine::RememberTree(m_engine, folder); });
}

// Write-back goes through the same preview, commit and report path as undo.
void MainWindow::SaveDatesClick() {
  if (!isEnabled()) return;
  runAfterEngineQuestion(
      qtText(i18n::tr("The remembered dates are written back.")),
      [](engine::Engine& engine) { return engine::WriteBackRemembered(engine); });
}

// The export goes straight to runEngine, so it never passes the preview step.
void MainWindow::ExportRemDatesCSVClick() {
  if (!isEnabled()) return;
  const std::optional<std::string> name = chooseCsvExportName();
  if (!name) return;
  const auto counters =
      runEngine(ProgressStart::Show, [&] { return engine::ExportRememberedCsv(m_engine, *name); });
  if (counters) ShowErrors(*counters);
}

// Forgetting needs no run or progress window; the engine call is direct and only the menu group
// follows.
void MainWindow::ForgetDatesClick() {
  if (!isEnabled() || !askBatchWarning(QuestionBefore(BatchCommand::ForgetRemembered))) return;
  engine::ForgetRemembered(m_engine);
  setRememberGroup(RememberedList::None);
}

void MainWindow::SetDatesClick() {
  if (!isEnabled()) return;
  setDatesOf(askOpenFiles(settings::DialogFolder::SetFiles, m_titles.openSet, ItemFileFilter()));
}

// An empty file list returns before the warning is asked. GetInputFields is read inside the
// operation, so the dates are the ones shown when it runs, not when the command started.
void MainWindow::setDatesOf(const QStringList& files) {
  if (files.isEmpty() || !askBatchWarning(QuestionBefore(BatchCommand::SetFiles))) return;
  const std::vector<std::string> paths = pathList(files);
  // Worked out once, so the preview request and the final report receive the same value.
  const engine::MissingSource missingSource = engine::MissingSourceOf(m_engine.options);
  const auto counters = runWriting(ProgressStart::Show, datesDescription(), missingSource,
                                   [&](engine::Engine& engine) {
                                     engine::DateTimeValue base = GetInputFields();
                                     return engine::SetDatesForFiles(engine, paths, base);
                                   });
  if (counters) ShowErrors(*counters, missingSource);
}

void MainWindow::SetDatesRecursiveClick() {
  if (!isEnabled()) return;
  // Uses the same prompt as the directory-from-files commands.
  const std::string folder = chooseFolder(kSetTreePrompt);
  if (folder.empty() || !askBatchWarning(QuestionBefore(BatchCommand::SetTree))) return;
  const engine::MissingSource missingSource = engine::MissingSourceOf(m_engine.options);
  const auto counters = runWriting(ProgressStart::Show, datesDescription(), missingSource,
                                   [&](engine::Engine& engine) {
                                     engine::DateTimeValue base = GetInputFields();
                                     return engine::SetTreeDates(engine, folder, base);
                                   });
  if (counters) ShowErrors(*counters, missingSource);
}

// name is captured by reference in the lambda; runAfterEngineQuestion finishes before this
// function returns.
void MainWindow::ImportCSVClick() {
  if (!isEnabled()) return;
  const QString file =
      askOpenFile(settings::DialogFolder::ImportCsv, m_titles.openCsv, csvFilter());
  if (file.isEmpty()) return;
  const std::string name = pathBytes(file);
  runAfterEngineQuestion(
      qtText(engine::ReplacePlaceholder(i18n::tr("Dates from the CSV file %file%."), "%file%",
                                        platform::shownPath(name))),
      [&](engine::Engine& engine) { return engine::ImportCsv(engine, name); });
}

// The source folder is asked before the CSV name; cancelling either one ends the command without a
// run.
void MainWindow::ExportCSVClick() {
  if (!isEnabled()) return;
  const std::string folder =
      chooseFolder(trNoop("Which directory's dates shall be saved to CSV file recursively?"));
  if (folder.empty()) return;
  const std::optional<std::string> name = chooseCsvExportName();
  if (!name) return;
  const auto counters = runEngine(ProgressStart::Show,
                                  [&] { return engine::ExportTreeCsv(m_engine, folder, *name); });
  if (counters) ShowErrors(*counters);
}

// A refusal from the options is shown as a warning before any dialog opens, so nothing is asked or
// run.
void MainWindow::setDirDatesFromFiles(engine::DirDateFrom from) {
  if (!isEnabled()) return;
  if (const auto refusal = engine::DirDatesRefusal(m_engine.options)) {
    m_dialogs.message(this, QString::fromLatin1(kApplicationTitle), qtText(i18n::tr(*refusal)),
                      MessageKind::Warning, Buttons::Ok);
    return;
  }
  const std::string folder = chooseFolder(kSetTreePrompt);
  if (folder.empty() || !askBatchWarning(QuestionBefore(BatchCommand::DirDatesFromFiles))) return;
  const engine::MissingSource missingSource = engine::MissingSourceOf(m_engine.options);
  // The sentence is chosen by direction, and only its %targets% part changes with the options.
  const QString description = qtText(engine::ReplacePlaceholder(
      from == engine::DirDateFrom::NewestFile
          ? i18n::tr("Each directory takes the date of its newest file. Dates written: "
                     "%targets%.")
          : i18n::tr("Each directory takes the date of its oldest file. Dates written: "
                     "%targets%."),
      "%targets%", engine::TargetWords(m_engine.options)));
  const auto counters =
      runWriting(ProgressStart::Show, description, missingSource, [&](engine::Engine& engine) {
        // Only the counters of the engine's result are kept, since runWriting expects RunCounters.
        return engine::SetDirDatesFromFiles(engine, folder, from, GetInputFields()).counters;
      });
  if (counters) ShowErrors(*counters, missingSource);
}

void MainWindow::SetDirDatesNewestFileClick() {
  setDirDatesFromFiles(engine::DirDateFrom::NewestFile);
}
void MainWindow::SetDirDatesOldestFileClick() {
  setDirDatesFromFiles(engine::DirDateFrom::OldestFile);
}

// Unlike the name/size variant, this command does not commit the options afterwards.
void MainWindow::CopyDatesClick() {
  copyDates(trNoop("Which directory's file dates shall be copied recursively?"),
            QuestionBefore(BatchCommand::CopyDatesByPath),
            [](engine::Engine& engine, const std::string& source, const std::string& target) {
              return engine::CopyDatesByPath(engine, source, target);
            });
}

void MainWindow::CopyDatesNameSizeClick() {
  const bool ran =
      copyDates(trNoop("Which directory's file dates shall be copied by filename/size?"),
                QuestionBefore(BatchCommand::CopyDatesByNameSize),
                [](engine::Engine& engine, const std::string& source, const std::string& target) {
                  return engine::CopyDatesByNameSize(engine, source, target);
                });
  // The commit happens only when copyDates reached the run, not when the user backed out.
  if (ran) ShowOptions(OptionsDirection::Commit);
}

// The dialog is filled in with the last accepted pattern. The answer is trimmed and compiled, so "
// YYYY-MM-DD_{n} " is tried as "YYYY-MM-DD_{n}". A pattern that fails shows the problem's text and
// leaves m_renamePattern unchanged.
std::optional<engine::RenameRequest> MainWindow::askRenamePattern() {
  const std::optional<QString> answer = m_dialogs.askText(
      this, QString::fromLatin1(kApplicationTitle),
      qtText(i18n::tr("Pattern of the new names: YYYY or YY, MM, DD, hh, mm, ss, fff for the "
                      "source date; {name} for the former name, {n} for a counter, {model} for "
                      "the camera model; \\x for the character x. The extension stays.")),
      m_renamePattern);
  if (!answer) return std::nullopt;
  const std::string pattern = answer->trimmed().toStdString();
  engine::NameTemplateProblem problem = engine::NameTemplateProblem::None;
  auto names = engine::NameTemplate::compile(pattern, problem);
  if (!names) {
    showMessage(qtText(i18n::tr(engine::nameTemplateProblemText(problem))));
    return std::nullopt;
  }
  m_renamePattern = answer->trimmed();
  // ExtensionCase::Kept matches the prompt's promise that the extension stays; the last field is
  // left at its default.
  return engine::RenameRequest{std::move(*names), engine::ExtensionCase::Kept, {}};
}

// The pattern is asked before the warning, so a cancelled or invalid pattern ends the command
// without a question. The description reads m_renamePattern, which askRenamePattern has just set.
void MainWindow::renameFiles(
    std::string_view question,
    const std::function<engine::RunCounters(engine::Engine&, const engine::RenameRequest&)>&
        rename) {
  const std::optional<engine::RenameRequest> request = askRenamePattern();
  if (!request || !askBatchWarning(question)) return;
  const engine::MissingSource missingSource = engine::MissingSourceOf(m_engine.options);
  const QString description = qtText(engine::ReplacePlaceholder(
      engine::ReplacePlaceholder(i18n::tr("New names from the pattern %pattern%, dates from: "
                                          "%source%."),
                                 "%pattern%", m_renamePattern.toStdString()),
      "%source%", engine::SourceWords(m_engine.options)));
  const auto counters =
      runWriting(ProgressStart::Show, description, missingSource,
                 [&](engine::Engine& engine) { return rename(engine, *request); });
  if (counters) ShowErrors(*counters, missingSource);
}

void MainWindow::RenameFilesClick() {
  if (!isEnabled()) return;
  const QStringList files =
      askOpenFiles(settings::DialogFolder::RenameFiles, m_titles.openRename, ItemFileFilter());
  if (files.isEmpty()) return;
  const std::vector<std::string> paths = pathList(files);
  // paths lives until renameFiles returns, which covers the whole run that uses the lambda's
  // reference.
  renameFiles(QuestionBefore(BatchCommand::RenameFiles),
              [&](engine::Engine& engine, const engine::RenameRequest& request) {
                return engine::RenameFiles(engine, paths, request);
              });
}

void MainWindow::RenameFilesRecursiveClick() {
  if (!isEnabled()) return;
  const std::string folder =
      chooseFolder(trNoop("Which directory's files shall be renamed by their dates?"));
  if (folder.empty()) return;
  // Here only a folder is chosen, with no file dialog; the tree walk is left to
  // engine::RenameTree.
  renameFiles(QuestionBefore(BatchCommand::RenameTree),
              [&](engine::Engine& engine, const engine::RenameRequest& request) {
                return engine::RenameTree(engine, folder, request);
              });
}

}  // namespace tavik::ui
