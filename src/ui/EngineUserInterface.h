// The engine's way to the user in the windows: pending events are processed through Qt, and
// questions and messages go through the dialog service.
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/UserInterface.h"
#include "ui/DialogService.h"

namespace tavik::ui {

// The caption of every message box: the application title.
inline constexpr const char* kApplicationTitle = "Tavik";

// What the user was asked and shown while a command was tried out before it ran.
struct TrialDialogue {
  std::vector<std::pair<std::string, bool>> answers;  // each question's text and answer
  std::vector<std::string> messages;
};

class EngineUserInterface final : public engine::UserInterface {
 public:
  explicit EngineUserInterface(DialogService& dialogs) : m_dialogs(dialogs) {}

  // The window the boxes belong to; none until the main window exists.
  void setParentWindow(QWidget* window) { m_parent = window; }
  // What "show the progress window" does; nothing until the progress window is connected.
  void setShowProgress(std::function<void()> show) { m_showProgress = std::move(show); }

  // Lets Qt process pending events when about 10 ms have passed since it last did. The engine
  // calls this once per item; a pass of Qt's event processing costs far more than a small item,
  // and 100 passes a second keep the progress window's 125 ms refresh and Cancel prompt.
  void processMessages() override;
  bool ask(const std::string& text, engine::QuestionKind kind) override;
  void showMessage(const std::string& text, engine::MessageKind kind) override;
  void showProgress() override;

  // The run that follows a trial meets the trial's questions and messages again: each is
  // answered as the user answered it, or left unshown, once, instead of being shown a second
  // time. Until endReplay.
  void replay(TrialDialogue dialogue) { m_replay = std::move(dialogue); }
  void endReplay() { m_replay = {}; }

 private:
  DialogService& m_dialogs;
  QPointer<QWidget> m_parent;
  std::function<void()> m_showProgress;
  // The end of the last pass; the first call always processes.
  std::chrono::steady_clock::time_point m_lastPass{};
  TrialDialogue m_replay;
};

}  // namespace tavik::ui
