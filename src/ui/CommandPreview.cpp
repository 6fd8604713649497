#include "ui/CommandPreview.h"

#include <QCoreApplication>
#include <QLocale>
#include <chrono>
#include <exception>

#include "engine/ChangePreview.h"
#include "engine/Placeholder.h"
#include "engine/UnexpectedErrorText.h"
#include "i18n/Tr.h"
#include "platform/DryRunFileSystem.h"
#include "ui/PreviewWindow.h"
#include "ui/QtText.h"
#include "ui/ShowErrors.h"

namespace tavik::ui {
namespace {

using Clock = std::chrono::steady_clock;

// Rows reach the window at most this often: adding them one by one would cost the trial more
// than reading its items.
constexpr std::chrono::milliseconds kRowInterval{100};

// A count as the user's locale writes it: "40,000", "40.000".
std::string number(std::size_t count) {
  return QLocale().toString(static_cast<qulonglong>(count)).toStdString();
}

QString countsText(const engine::ChangePreview& preview, const engine::RunCounters& counters,
                   const PreviewRequest& request, bool ended, bool stopped) {
  std::string text = engine::ReplacePlaceholder(
      engine::ReplacePlaceholder(
          i18n::tr("Items that would change: %changed%. Items that would stay as they are: "
                   "%unchanged%."),
          "%changed%", number(preview.rows().size())),
      "%unchanged%", number(preview.unchanged()));
  text += '\n';
  if (ended) {
    const engine::RunEnd end = stopped ? engine::RunEnd::Cancelled : engine::RunEnd::Completed;
    text += engine::ResultSummaryText(counters, request.readOnlyFiles, UpperFirstByUserLocale,
                                      request.missingSource, end);
  } else {
    text += i18n::tr("Looking at the items...");
  }
  return qtText(text);
}

// The trial's way to the user: the preview window is kept up to date between items, the
// command's questions and messages reach the user and are kept for the run to replay, and the
// progress window stays closed.
class TrialUserInterface final : public engine::UserInterface {
 public:
  TrialUserInterface(EngineUserInterface& real, PreviewWindow& window,
                     const PreviewRequest& request)
      : m_real(real), m_window(window), m_request(request) {}

  void follow(engine::Engine& trial, engine::ChangePreview& preview) {
    m_trial = &trial;
    m_preview = &preview;
  }

  void processMessages() override {
    if (m_preview == nullptr) return;
    // The window comes up with the first item, after any question the command asks first.
    if (!m_window.isVisible()) m_window.show();
    m_preview->settle();
    if (Clock::now() - m_lastRows >= kRowInterval) {
      m_window.showRows(*m_preview,
                        countsText(*m_preview, m_trial->run.counters, m_request, false, false));
      QCoreApplication::processEvents();
      m_lastRows = Clock::now();
    }
    if (m_window.trialStopped()) m_trial->run.CancelRequested = true;
  }

  bool ask(const std::string& text, engine::QuestionKind kind) override {
    const bool answer = m_real.ask(text, kind);
    m_dialogue.answers.emplace_back(text, answer);
    m_declined = m_declined || !answer;
    return answer;
  }

  void showMessage(const std::string& text, engine::MessageKind kind) override {
    m_real.showMessage(text, kind);
    m_dialogue.messages.push_back(text);
    m_failed = m_failed || kind == engine::MessageKind::Error;
  }

  void showProgress() override {}

  TrialDialogue& dialogue() { return m_dialogue; }
  bool declined() const { return m_declined; }
  bool failed() const { return m_failed; }

 private:
  EngineUserInterface& m_real;
  PreviewWindow& m_window;
  const PreviewRequest& m_request;
  engine::Engine* m_trial = nullptr;
  engine::ChangePreview* m_preview = nullptr;
  Clock::time_point m_lastRows{};
  TrialDialogue m_dialogue;
  bool m_declined = false;
  bool m_failed = false;
};

}  // namespace

bool PreviewApproves(const PreviewRequest& request, const BatchOperation& operation) {
  PreviewWindow window(request.parent);
  window.setDescription(request.description);

  platform::DryRunFileSystem trialFiles(request.engine.fs);
  TrialUserInterface trialUser(request.userInterface, window, request);
  engine::Engine trial(trialFiles, trialUser);
  trial.options = request.engine.options;
  // Records go to the preview; an undo history of the trial would only hold copies of them.
  trial.options.OptUndo = false;
  // An undo takes back the newest entry alone.
  trial.undo = request.engine.undo.newestOnly();
  trial.RememberList = request.engine.RememberList;
  trial.RememberedKinds = request.engine.RememberedKinds;
  engine::ChangePreview preview(trial);
  trialUser.follow(trial, preview);

  engine::RunCounters counters;
  try {
    counters = operation(trial);
  } catch (const std::exception& error) {
    request.dialogs.message(request.parent, QString::fromLatin1(kApplicationTitle),
                            qtText(engine::UnexpectedErrorText(error.what())), MessageKind::Error,
                            Buttons::Ok);
    return false;
  }
  preview.settle();
  window.trialEnded();
  const bool stopped = window.trialStopped();
  window.showRows(preview, countsText(preview, counters, request, true, stopped), true);
  const bool nothingTaken = preview.rows().empty() && preview.unchanged() == 0;
  if (stopped || trialUser.declined() || (trialUser.failed() && nothingTaken)) return false;
  if (!request.dialogs.confirmPreview(window)) return false;
  request.userInterface.replay(std::move(trialUser.dialogue()));
  return true;
}

}  // namespace tavik::ui
