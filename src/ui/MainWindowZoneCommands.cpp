// The Edit menu's time zone commands: the folder, the zone for assign and convert, the question,
// then one zone run over the folder and its summary.
#include <memory>
#include <optional>
#include <string>

#include "engine/CommandQuestions.h"
#include "engine/Placeholder.h"
#include "engine/ZoneLoad.h"
#include "i18n/Tr.h"
#include "ui/EngineUserInterface.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace tavik::ui {
namespace {

using i18n::trNoop;

// What each command asks for its zone.
std::string_view zonePrompt(engine::ZoneAction action) {
  // Only Convert gets the keep-the-moment wording. Any other action gets the keep-the-clock-time
  // wording, and changeZones never asks for a zone when inferring.
  return action == engine::ZoneAction::Convert
             ? trNoop(
                   "To which time zone shall the photos' dates be converted, each keeping its "
                   "moment? (a zone such as Europe/Berlin or an offset such as +09:00)")
             : trNoop(
                   "Which time zone shall the photos' dates take, each keeping its clock "
                   "time? (a zone such as Europe/Berlin or an offset such as +09:00; a zone "
                   "gives each photo the offset in force at its date)");
}

}  // namespace

void MainWindow::changeZones(engine::ZoneAction action) {
  // Nothing is asked while the main window is disabled.
  if (!isEnabled()) return;
  const std::string folder =
      chooseFolder(trNoop("Which directory's photos shall change their time zone recursively?"));
  // An empty folder ends the command before any zone is asked for.
  if (folder.empty()) return;
  // The zone rules stay null unless a zone is asked for and loaded below, so an inferring run
  // carries none.
  engine::ZoneRun run{action, nullptr, nullptr};
  std::string zone;
  if (action != engine::ZoneAction::Infer) {
    const std::optional<QString> answer =
        m_dialogs.askText(this, QString::fromLatin1(kApplicationTitle),
                          qtText(i18n::tr(zonePrompt(action))), QString());
    // A dismissed question ends the command.
    if (!answer) return;
    zone = answer->trimmed().toStdString();
    // The default reason stands when the text is neither a zone name nor an offset, since loadZone
    // is then not called; otherwise loadZone may replace it through the pointer.
    std::string why = i18n::tr("no zone of that name or offset");
    const auto zoneId = engine::parseZoneId(zone);
    auto rules = zoneId ? engine::loadZone(m_engine.fs, *zoneId, &why) : std::nullopt;
    if (!rules) {
      // For example, "Mars/Base" gives: The time zone "Mars/Base" cannot be used: no zone of that
      // name or offset.
      showMessage(qtText(engine::ReplacePlaceholder(
          engine::ReplacePlaceholder(i18n::tr("The time zone \"%s%\" cannot be used: %r%."), "%s%",
                                     zone),
          "%r%", why)));
      return;
    }
    // The loaded rules move into a shared, read-only object that the run carries to every photo.
    run.zone = std::make_shared<const engine::ZoneRules>(std::move(*rules));
  }
  // The batch warning comes only after the zone has been checked, so an unusable zone is reported
  // without it.
  if (!askBatchWarning(engine::QuestionBefore(engine::BatchCommand::ChangeZones))) return;
  // The description names the zone as the user typed it, trimmed.
  const QString description =
      qtText(action == engine::ZoneAction::Infer
                 ? i18n::tr("Each photo takes the time zone its GPS time or maker note gives.")
                 : engine::ReplacePlaceholder(
                       action == engine::ZoneAction::Convert
                           ? i18n::tr("The photos' dates are converted to the time zone %zone%.")
                           : i18n::tr("The photos' dates take the time zone %zone%."),
                       "%zone%", zone));
  // The lambda captures the folder and the run by reference. Both outlive the call because
  // runWriting returns before this method does.
  const auto counters = runWriting(
      ProgressStart::Show, description, engine::MissingSource::Zone,
      [&](engine::Engine& engine) { return engine::ChangeZones(engine, {folder}, run); });
  // Errors are summarised only when runWriting returns counters.
  if (counters) ShowErrors(*counters, engine::MissingSource::Zone);
}

void MainWindow::ZoneAssignClick() { changeZones(engine::ZoneAction::Assign); }
void MainWindow::ZoneConvertClick() { changeZones(engine::ZoneAction::Convert); }
void MainWindow::ZoneInferClick() { changeZones(engine::ZoneAction::Infer); }

}  // namespace tavik::ui
