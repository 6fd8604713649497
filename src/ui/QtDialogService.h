// The real message boxes and file and folder dialogs.
#pragma once

#include "ui/DialogService.h"

namespace tavik::ui {

class QtDialogService final : public DialogService {
 public:
  bool message(QWidget* parent, const QString& title, const QString& text, MessageKind kind,
               Buttons buttons) override;
  QString openFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& startFolder) override;
  QStringList openFiles(QWidget* parent, const QString& title, const QString& filter,
                        const QString& startFolder) override;
  // Never asks about an existing file: the callers decide that themselves.
  QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                   const QString& proposed, const QString& startFolder) override;
  // Without a start folder, starts at the desktop folder (the home folder when there is none).
  QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
  std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
  bool confirmPreview(PreviewWindow& window) override;
};

}  // namespace tavik::ui
