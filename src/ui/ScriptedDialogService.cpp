#include "ui/ScriptedDialogService.h"

#include "ui/PreviewWindow.h"

namespace tavik::ui {

QStringList ScriptedDialogService::messages() const {
  QStringList texts;
  for (const Shown& s : m_shown) {
    if (s.kind == Kind::Message) texts << s.text;
  }
  return texts;
}

void ScriptedDialogService::clear() {
  m_messageAnswers.clear();
  m_pathAnswers.clear();
  m_pathListAnswers.clear();
  m_textAnswers.clear();
  m_previewAnswers.clear();
  m_shown.clear();
  m_previews.clear();
}

bool ScriptedDialogService::message(QWidget*, const QString& title, const QString& text,
                                    MessageKind kind, Buttons buttons) {
  m_shown.append({Kind::Message, title, text, QString(), kind, buttons, QString(), QString()});
  if (m_messageAnswers.empty()) return true;
  const Reply reply = m_messageAnswers.front();
  m_messageAnswers.pop_front();
  return reply == Reply::OkOrYes;
}

QString ScriptedDialogService::nextPath(Kind kind, const QString& title, const QString& filter,
                                        const QString& startFolder, const QString& proposed) {
  m_shown.append({kind, title, QString(), filter, MessageKind::Information, Buttons::Ok, proposed,
                  startFolder});
  if (m_pathAnswers.empty()) return {};
  QString answer = m_pathAnswers.front();
  m_pathAnswers.pop_front();
  return answer;
}

QString ScriptedDialogService::openFile(QWidget*, const QString& title, const QString& filter,
                                        const QString& startFolder) {
  return nextPath(Kind::OpenFile, title, filter, startFolder);
}

QStringList ScriptedDialogService::openFiles(QWidget*, const QString& title, const QString& filter,
                                             const QString& startFolder) {
  m_shown.append({Kind::OpenFiles, title, QString(), filter, MessageKind::Information, Buttons::Ok,
                  QString(), startFolder});
  if (m_pathListAnswers.empty()) return {};
  QStringList answer = m_pathListAnswers.front();
  m_pathListAnswers.pop_front();
  return answer;
}

QString ScriptedDialogService::saveFile(QWidget*, const QString& title, const QString& filter,
                                        const QString& proposed, const QString& startFolder) {
  return nextPath(Kind::SaveFile, title, filter, startFolder, proposed);
}

QString ScriptedDialogService::chooseFolder(QWidget*, const QString& title,
                                            const QString& startFolder) {
  return nextPath(Kind::ChooseFolder, title, QString(), startFolder);
}

std::optional<QString> ScriptedDialogService::askText(QWidget*, const QString& title,
                                                      const QString& label, const QString& text) {
  m_shown.append({Kind::AskText, title, label, QString(), MessageKind::Information,
                  Buttons::OkCancel, text, QString()});
  std::optional<QString> answer;
  if (!m_textAnswers.empty()) {
    answer.swap(m_textAnswers.front());
    m_textAnswers.pop_front();
  }
  return answer;
}

bool ScriptedDialogService::confirmPreview(PreviewWindow& window) {
  m_previews.append(
      {window.descriptionText(), window.rowTexts(), window.countsText(), window.applyOffered()});
  if (m_previewAnswers.empty()) return true;
  const bool apply = m_previewAnswers.front();
  m_previewAnswers.pop_front();
  return apply;
}

}  // namespace tavik::ui
