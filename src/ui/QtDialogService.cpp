#include "ui/QtDialogService.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>

#include "ui/PreviewWindow.h"

namespace tavik::ui {
namespace {

QMessageBox::Icon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Confirmation:
      return QMessageBox::Question;
    case MessageKind::Information:
      break;
  }
  return QMessageBox::Information;
}

QString desktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return QDir(desktop).exists() ? desktop : QDir::homePath();
}

}  // namespace

bool QtDialogService::message(QWidget* parent, const QString& title, const QString& text,
                              MessageKind kind, Buttons buttons) {
  QMessageBox box(iconOf(kind), title, text, QMessageBox::NoButton, parent);
  QMessageBox::StandardButton yes = QMessageBox::Ok;
  switch (buttons) {
    case Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case Buttons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      yes = QMessageBox::Yes;
      break;
  }
  box.setDefaultButton(yes);
  return box.exec() == yes;
}

QString QtDialogService::openFile(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& startFolder) {
  return QFileDialog::getOpenFileName(parent, title, startFolder, filter);
}

QStringList QtDialogService::openFiles(QWidget* parent, const QString& title, const QString& filter,
                                       const QString& startFolder) {
  return QFileDialog::getOpenFileNames(parent, title, startFolder, filter);
}

QString QtDialogService::saveFile(QWidget* parent, const QString& title, const QString& filter,
                                  const QString& proposed, const QString& startFolder) {
  // QDir::filePath keeps a proposed name that has a folder of its own as it is.
  const QString start = startFolder.isEmpty() ? proposed
                        : proposed.isEmpty()  ? startFolder
                                              : QDir(startFolder).filePath(proposed);
  return QFileDialog::getSaveFileName(parent, title, start, filter, nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

QString QtDialogService::chooseFolder(QWidget* parent, const QString& title,
                                      const QString& startFolder) {
  return QFileDialog::getExistingDirectory(parent, title,
                                           startFolder.isEmpty() ? desktopFolder() : startFolder,
                                           QFileDialog::ShowDirsOnly);
}

std::optional<QString> QtDialogService::askText(QWidget* parent, const QString& title,
                                                const QString& label, const QString& text) {
  bool ok = false;
  QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
  if (!ok) return std::nullopt;
  return answer;
}

bool QtDialogService::confirmPreview(PreviewWindow& window) {
  return window.exec() == QDialog::Accepted;
}

}  // namespace tavik::ui
