// Every message box and file or folder dialog of the windows goes through this interface, so
// tests answer them without modal loops. QtDialogService shows the real ones.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tavik::ui {

class PreviewWindow;

enum class MessageKind { Information, Warning, Error, Confirmation };

enum class Buttons { Ok, OkCancel, YesNo };

class DialogService {
 public:
  virtual ~DialogService() = default;

  // True for OK or Yes; false for Cancel, No, or a box closed without an answer.
  virtual bool message(QWidget* parent, const QString& title, const QString& text, MessageKind kind,
                       Buttons buttons) = 0;

  // An empty result (list) means the dialog was cancelled. `filter` uses the "Name (*.x)"
  // form, entries separated by ";;". A dialog opens in `startFolder`, or where it would by
  // itself when that is empty.
  virtual QString openFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& startFolder) = 0;
  virtual QStringList openFiles(QWidget* parent, const QString& title, const QString& filter,
                                const QString& startFolder) = 0;
  // `proposed` is the name the dialog starts with, empty for none; one with a folder of its own
  // opens the dialog there.
  virtual QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                           const QString& proposed, const QString& startFolder) = 0;
  virtual QString chooseFolder(QWidget* parent, const QString& title,
                               const QString& startFolder) = 0;
  // Asks for one line of text under `label`, starting with `text`. Nullopt when cancelled.
  virtual std::optional<QString> askText(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text) = 0;
  // Waits for the user's word on the preview of a command, already shown with its trial's
  // rows: true for Apply.
  virtual bool confirmPreview(PreviewWindow& window) = 0;
};

}  // namespace tavik::ui
