#include "ui/BatchRun.h"

#include <QWidget>

namespace tavik::ui {

BatchRun::BatchRun(QWidget& mainWindow, ProgressWindow* progress, ProgressStart start)
    : m_mainWindow(mainWindow), m_progress(progress) {
  m_mainWindow.setEnabled(false);
  if (!m_progress) return;
  // A window left open by the previous run is reset first.
  m_progress->close();
  if (start == ProgressStart::Show) m_progress->show();
}

BatchRun::~BatchRun() {
  if (m_progress) m_progress->Finish();
  m_mainWindow.setEnabled(true);
}

}  // namespace tavik::ui
