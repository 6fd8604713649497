// Answers message boxes and dialogs from a script and records what was shown, so tests run
// without modal loops.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "ui/DialogService.h"

namespace tavik::ui {

class ScriptedDialogService final : public DialogService {
 public:
  enum class Kind { Message, OpenFile, OpenFiles, SaveFile, ChooseFolder, AskText };
  // The button a message box is answered with.
  enum class Reply { OkOrYes, CancelOrNo };

  struct Shown {
    Kind kind = Kind::Message;
    QString title;
    QString text;    // the message, or the label of a text asked for; empty for dialogs
    QString filter;  // file dialogs only
    MessageKind messageKind = MessageKind::Information;
    Buttons buttons = Buttons::Ok;
    QString proposed;     // the name a save dialog started with, or the text one asked for did
    QString startFolder;  // the folder a file or folder dialog opened in; empty for its own
  };

  // Answers are used in the order given, each by the next call of its kind. A message without a
  // scripted answer is answered OK (or Yes); a dialog without one is cancelled.
  void answerMessage(Reply reply) { m_messageAnswers.push_back(reply); }
  // For openFile, saveFile and chooseFolder; an empty text cancels.
  void answerPath(const QString& path) { m_pathAnswers.push_back(path); }
  void answerPaths(const QStringList& paths) { m_pathListAnswers.push_back(paths); }
  // For askText; nullopt cancels.
  void answerText(const std::optional<QString>& text) { m_textAnswers.push_back(text); }
  // For confirmPreview: true applies. A preview without a scripted answer is applied.
  void answerPreview(bool apply) { m_previewAnswers.push_back(apply); }

  // A preview as the user saw it when asked for their word.
  struct Preview {
    QString description;
    QStringList rows;
    QString counts;
    bool applyOffered = false;
  };
  const QList<Preview>& previews() const { return m_previews; }

  const QList<Shown>& shown() const { return m_shown; }
  // The texts of the messages shown so far, in order.
  QStringList messages() const;
  void clear();

  bool message(QWidget* parent, const QString& title, const QString& text, MessageKind kind,
               Buttons buttons) override;
  QString openFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& startFolder) override;
  QStringList openFiles(QWidget* parent, const QString& title, const QString& filter,
                        const QString& startFolder) override;
  QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& proposed, const QString& startFolder) override;
  QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
  std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
  bool confirmPreview(PreviewWindow& window) override;

 private:
  QString nextPath(Kind kind, const QString& title, const QString& filter,
                   const QString& startFolder, const QString& proposed = {});

  std::deque<Reply> m_messageAnswers;
  std::deque<QString> m_pathAnswers;
  std::deque<QStringList> m_pathListAnswers;
  std::deque<std::optional<QString>> m_textAnswers;
  std::deque<bool> m_previewAnswers;
  QList<Shown> m_shown;
  QList<Preview> m_previews;
};

}  // namespace tavik::ui
