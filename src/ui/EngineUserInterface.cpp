#include "ui/EngineUserInterface.h"

#include <QCoreApplication>
#include <algorithm>

#include "ui/QtText.h"

namespace tavik::ui {
namespace {

constexpr std::chrono::milliseconds kPassInterval{10};

}  // namespace

void EngineUserInterface::processMessages() {
  if (std::chrono::steady_clock::now() - m_lastPass < kPassInterval) return;
  QCoreApplication::processEvents();
  // Counted from the end of the pass, so that the engine gets at least the interval between two.
  m_lastPass = std::chrono::steady_clock::now();
}

bool EngineUserInterface::ask(const std::string& text, engine::QuestionKind kind) {
  auto& answers = m_replay.answers;
  if (const auto asked = std::ranges::find(answers, text, &std::pair<std::string, bool>::first);
      asked != answers.end()) {
    const bool answer = asked->second;
    answers.erase(asked);
    return answer;
  }
  MessageKind boxKind = MessageKind::Warning;
  Buttons buttons = Buttons::OkCancel;
  switch (kind) {
    case engine::QuestionKind::OkCancelInformation:
      boxKind = MessageKind::Information;
      break;
    case engine::QuestionKind::OkCancelWarning:
      break;
    case engine::QuestionKind::OkCancelConfirmation:
      boxKind = MessageKind::Confirmation;
      break;
    case engine::QuestionKind::YesNo:
      boxKind = MessageKind::Confirmation;
      buttons = Buttons::YesNo;
      break;
  }
  return m_dialogs.message(m_parent, QString::fromLatin1(kApplicationTitle), qtText(text), boxKind,
                           buttons);
}

void EngineUserInterface::showMessage(const std::string& text, engine::MessageKind kind) {
  auto& messages = m_replay.messages;
  if (const auto shown = std::ranges::find(messages, text); shown != messages.end()) {
    messages.erase(shown);
    return;
  }
  m_dialogs.message(
      m_parent, QString::fromLatin1(kApplicationTitle), qtText(text),
      kind == engine::MessageKind::Error ? MessageKind::Error : MessageKind::Information,
      Buttons::Ok);
}

void EngineUserInterface::showProgress() {
  if (m_showProgress) m_showProgress();
}

}  // namespace tavik::ui
