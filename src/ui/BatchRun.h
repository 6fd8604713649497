// The frame of every batch run of the Edit menu. While a BatchRun lives the main window is
// disabled and the progress window is reset (and shown, unless the engine shows it itself);
// when it ends, by return or by exception, the progress window is finished and the main
// window enabled again, so no run can leave the program unusable.
#pragma once

#include <QPointer>

#include "ui/ProgressWindow.h"

class QWidget;

namespace tavik::ui {

enum class ProgressStart {
  Show,      // closed and shown at once
  ByEngine,  // closed only: the engine shows it once the user agreed to its own question
};

class BatchRun {
 public:
  // `progress` may be null; the window is then left out. Both must outlive the run.
  BatchRun(QWidget& mainWindow, ProgressWindow* progress, ProgressStart start);
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

 private:
  QWidget& m_mainWindow;
  QPointer<ProgressWindow> m_progress;
};

}  // namespace tavik::ui
