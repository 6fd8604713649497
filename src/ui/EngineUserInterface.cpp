#include "ui/EngineUserInterface.h"

#include <QCoreApplication>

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
  m_dialogs.message(
      m_parent, QString::fromLatin1(kApplicationTitle), qtText(text),
      kind == engine::MessageKind::Error ? MessageKind::Error : MessageKind::Information,
      Buttons::Ok);
}

void EngineUserInterface::showProgress() {
  if (m_showProgress) m_showProgress();
}

}  // namespace tavik::ui
