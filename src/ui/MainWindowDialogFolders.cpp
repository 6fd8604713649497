// The folders the file dialogs open in: where the same kind of dialog was last answered, kept
// with the settings, or the open item's folder.
#include <QFileInfo>

#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace tavik::ui {

QString MainWindow::startFolder(settings::DialogFolder kind) const {
  // A kept folder that is gone would open the dialog somewhere the user never chose.
  if (const std::string& kept = m_settings.lastFolder(kind);
      !kept.empty() && m_engine.fs.isDirectory(kept)) {
    return pathText(kept);
  }
  if (m_dirOpened) return m_openedPath;
  if (m_fileOpened) return QFileInfo(m_openedPath).path();
  return {};
}

QString MainWindow::askOpenFile(settings::DialogFolder kind, const QString& title,
                                const QString& filter) {
  QString file = m_dialogs.openFile(this, title, filter, startFolder(kind));
  if (!file.isEmpty()) m_settings.setLastFolder(kind, pathBytes(QFileInfo(file).path()));
  return file;
}

QStringList MainWindow::askOpenFiles(settings::DialogFolder kind, const QString& title,
                                     const QString& filter) {
  QStringList files = m_dialogs.openFiles(this, title, filter, startFolder(kind));
  if (!files.isEmpty()) m_settings.setLastFolder(kind, pathBytes(QFileInfo(files.front()).path()));
  return files;
}

QString MainWindow::askSaveFile(settings::DialogFolder kind, const QString& title,
                                const QString& filter, const QString& proposed) {
  QString file = m_dialogs.saveFile(this, title, filter, proposed, startFolder(kind));
  if (!file.isEmpty()) m_settings.setLastFolder(kind, pathBytes(QFileInfo(file).path()));
  return file;
}

QString MainWindow::askFolder(settings::DialogFolder kind, const QString& title) {
  QString folder = m_dialogs.chooseFolder(this, title, startFolder(kind));
  if (!folder.isEmpty()) m_settings.setLastFolder(kind, pathBytes(folder));
  return folder;
}

}  // namespace tavik::ui
