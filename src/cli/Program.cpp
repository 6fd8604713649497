#include "cli/Program.h"

#include <algorithm>
#include <optional>

#include "cli/Arguments.h"
#include "cli/BackupFile.h"
#include "cli/BatchCommands.h"
#include "cli/ChangedItems.h"
#include "cli/HelpText.h"
#include "cli/OptionFlags.h"
#include "cli/SettingsWarnings.h"
#include "cli/ShowCommand.h"
#include "cli/TakeoutReportText.h"
#include "cli/ZoneReportText.h"
#include "engine/CommandQuestions.h"
#include "engine/Conversion.h"
#include "engine/Engine.h"
#include "engine/FailureText.h"
#include "engine/OptionChoices.h"
#include "engine/ResultSummary.h"
#include "engine/ZoneLoad.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/DiskFileSystem.h"
#include "platform/DryRunFileSystem.h"
#include "platform/PathForm.h"
#include "platform/ProgramLocation.h"
#include "platform/Terminal.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

namespace tavik::cli {
namespace {

using platform::writeText;

using i18n::tr;

class UsageError {
 public:
  UsageError(const std::string& program, std::FILE* err) : m_program(program), m_err(err) {}
  int operator()(const std::string& message) const {
    platform::writeText(m_err, m_program + ": " + message + "\nTry '" + m_program + " --help'.\n");
    return kExitUsage;
  }

 private:
  const std::string& m_program;
  std::FILE* m_err;
};

// The directories a command walks must be there: a missing one would make a run that
// processed nothing and said so without an error.
std::optional<std::string> missingDirectory(platform::FileSystem& fs, const Request& request) {
  const auto& paths = request.operands;
  switch (*request.command) {
    case Command::SetTree:
    case Command::DirDates:
    case Command::ExportCsv:
      return fs.isDirectory(paths[0]) ? std::nullopt : std::optional(paths[0]);
    case Command::Rename:
      return !request.tree || fs.isDirectory(paths[0]) ? std::nullopt : std::optional(paths[0]);
    case Command::CopyDates:
      for (const auto& p : paths) {
        if (!fs.isDirectory(p)) return p;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// A pipe, socket or device named as an item would make a read of its content wait for ever;
// only regular files and directories are items.
std::optional<std::string> specialItem(platform::FileSystem& fs, const Request& request) {
  switch (*request.command) {
    case Command::Show:
    case Command::Set:
    case Command::SetFiles:
    case Command::Zone:
      for (const auto& p : request.operands) {
        if (fs.exists(p) && !fs.isFile(p) && !fs.isDirectory(p)) return p;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Reads the settings the run starts from. A usage message when a named file is unusable; a
// default file that is no settings file leaves the built-in defaults, and `brokenDefault` names
// it so the run can say so.
std::optional<std::string> readSettings(settings::Settings& store, platform::FileSystem& fs,
                                        const Request& request, std::string& brokenDefault) {
  if (request.settingsFile) {
    if (!fs.isFile(*request.settingsFile)) return "no settings file " + *request.settingsFile;
    if (!store.ReadSettingsFile(*request.settingsFile, settings::LanguageKey::LeftOut)) {
      return *request.settingsFile + " is not a settings file";
    }
    return std::nullopt;
  }
  if (request.noSettings) return std::nullopt;
  const std::string defaultPath = settings::DefaultSettingsPath(fs);
  if (!defaultPath.empty() && fs.isFile(defaultPath) &&
      !store.ReadSettingsFile(defaultPath, settings::LanguageKey::Included)) {
    brokenDefault = defaultPath;
  }
  return std::nullopt;
}

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& args, std::FILE* out,
               const Console& console) {
  const UsageError usage(program, console.err);
  ParseResult parsed = parseArguments(args);
  if (parsed.error) return usage(*parsed.error);
  Request& request = parsed.request;
  if (request.help) {
    writeText(out, helpText(program, request.command));
    return kExitOk;
  }
  if (request.version) {
    writeText(out, std::string("tavik-cli ") + TAVIK_VERSION + "\n");
    return kExitOk;
  }

  platform::DiskFileSystem disk;
  std::optional<platform::DryRunFileSystem> trial;
  if (request.dryRun) trial.emplace(disk);
  platform::FileSystem& fs = trial ? static_cast<platform::FileSystem&>(*trial) : disk;

  ConsoleUserInterface ui(request.yes ? Questions::AnsweredYes : Questions::Asked, console);
  engine::Engine engine(fs, ui);
  ui.follow(engine.run);
  settings::Settings store(disk, engine.options);
  std::string brokenDefault;
  if (const auto problem = readSettings(store, disk, request, brokenDefault)) {
    return usage(*problem);
  }
  i18n::Translator translator(disk, platform::ProgramDirectory());
  const std::string& language = engine.options.OptLanguage;
  translator.setLanguage(engine::TranslatorCode(language));
  const i18n::ScopedTranslator translating(translator);
  if (!brokenDefault.empty())
    ui.showMessage(BrokenSettingsWarning(brokenDefault), engine::MessageKind::Information);
  for (const std::string& warning : SettingsWarnings(store))
    ui.showMessage(warning, engine::MessageKind::Information);

  if (const auto problem = applyRequestOptions(request, engine.options)) return usage(*problem);
  for (std::string& path : request.operands) {
    path = platform::absolutePath(platform::innerPath(path));
  }
  if (const auto special = specialItem(fs, request)) {
    return usage(platform::shownPath(*special) + " is not a regular file or directory");
  }

  if (*request.command == Command::Show) {
    return runShow(engine, request, out, console.err) == 0 ? kExitOk : kExitErrors;
  }

  const Command command = *request.command;
  if ((command == Command::SetFiles || command == Command::SetTree) &&
      !engine.options.EachItemOwnDate() && !request.date && !request.time) {
    return usage(std::string(commandName(command)) +
                 " needs --date and/or --time, or --original-time");
  }
  if (const auto missing = missingDirectory(fs, request)) {
    return usage("no directory " + platform::shownPath(*missing));
  }
  if (const std::string& zone = engine.options.OptZone; !zone.empty()) {
    std::string why = "no zone of that name or offset";
    const auto zoneId = engine::parseZoneId(zone);
    if (!zoneId || !engine::loadZone(fs, *zoneId, &why)) {
      return usage("the time zone \"" + zone + "\" cannot be used: " + why);
    }
  }
  std::shared_ptr<const engine::ZoneRules> givenZone;
  if (command == Command::Zone && !request.zoneChoice->zone.empty()) {
    const std::string& zone = request.zoneChoice->zone;
    std::string why = "no zone of that name or offset";
    const auto zoneId = engine::parseZoneId(zone);
    auto rules = zoneId ? engine::loadZone(fs, *zoneId, &why) : std::nullopt;
    if (!rules) return usage("the time zone \"" + zone + "\" cannot be used: " + why);
    givenZone = std::make_shared<const engine::ZoneRules>(std::move(*rules));
  }
  // The undo entry tells a trial run what it would have changed; a process that ends with the
  // run has no other use for it.
  engine.options.OptUndo = request.dryRun;
  if (const std::string_view question =
          request.backup ? engine::ReplaceFileQuestion(fs, *request.backup) : std::string_view();
      !question.empty() && !ui.ask(tr(question), engine::QuestionKind::OkCancelWarning)) {
    return kExitUsage;
  }
  std::optional<BackupFile> backup;
  if (request.backup) {
    backup.emplace(fs, *request.backup, engine.options.TargetSet(),
                   engine.options.ActiveConversion());
    // The backup must exist before the first item changes: a run that cannot keep one does
    // not start.
    ui.checkRunStart([&] {
      if (!backup->open()) {
        ui.showMessage("Cannot create the backup file " + platform::shownPath(backup->fileName()) +
                           ": " + engine::FailureText(fs.lastFailure()) + ". Nothing was changed.",
                       engine::MessageKind::Error);
        return false;
      }
      engine.journal = &*backup;
      return true;
    });
  }

  platform::ReadAhead readAhead(
      static_cast<std::size_t>(std::clamp(engine.options.OptReadAhead, 0, engine::kMaxReadAhead)));
  engine.readAhead = &readAhead;
  const std::size_t undoEntries = engine.undo.size();
  const BatchOutcome outcome =
      runBatch(engine, ui, request, mainDate(request, engine::localNow()), givenZone);
  engine.readAhead = nullptr;
  ui.finish();
  engine.journal = nullptr;
  if (ui.runRefused()) return kExitErrors;
  // A run that never started was refused, or met a CSV file it could not use.
  if (!outcome.ran) return ui.failed() ? kExitErrors : kExitUsage;

  const engine::ReadOnlyFiles readOnlyFiles = engine::ReadOnlyFilesOf(engine.options);
  bool backupFailed = false;
  if (backup && !backup->finish()) {
    ui.showMessage("Cannot write the backup file " + platform::shownPath(*request.backup),
                   engine::MessageKind::Error);
    backupFailed = true;
  }
  // Kept before the changed items are read again, which makes the engine's plan anew.
  const std::shared_ptr<engine::TakeoutFolders> takeout = engine.takeout;
  for (const auto& [from, to] : outcome.renamed) {
    writeText(out, platform::shownPath(from) + " -> " + platform::shownPath(to) + "\n");
  }
  if (command == Command::Zone) {
    writeText(out, zoneReportText(outcome.zoneReport));
  } else if (request.dryRun && command != Command::Rename && engine.undo.size() > undoEntries) {
    forEachChangedItem(engine, engine.undo.newest(), [&](const ChangedItem& item) {
      if (item.changed != engine::KindFlags{}) writeText(out, changeLine(item) + "\n");
    });
  }
  if (request.dryRun && takeout != nullptr) {
    writeText(out, takeoutReportText(takeout->report(), engine.options.ActiveConversion()));
  }
  if (!outcome.exportedFile.empty() && outcome.exportedFile != request.operands[1]) {
    writeText(console.err, platform::shownPath(outcome.exportedFile) + "\n");
  }
  const engine::MissingSource missingSource =
      command == Command::CopyDates ? engine::MissingSource::SourceFile
      : command == Command::Zone    ? engine::MissingSource::Zone
                                    : engine::MissingSourceOf(engine.options);
  const engine::RunEnd end = ui.cancelled() || engine.run.CancelRequested
                                 ? engine::RunEnd::Cancelled
                                 : engine::RunEnd::Completed;
  const std::string summary = engine::ResultSummaryText(
      outcome.counters, readOnlyFiles, engine::UpperFirstByCLocale, missingSource, end);
  writeText(out, terminalText(summary) + "\n");
  if (request.dryRun) writeText(out, "Dry run: nothing was written.\n");
  std::fflush(out);

  if (ui.cancelled()) return kExitCancelled;
  const bool errors = outcome.counters.errorTotal() > 0 || ui.failed() || backupFailed;
  return errors ? kExitErrors : kExitOk;
}

}  // namespace tavik::cli
