// The progress window: shows that a batch run is alive (animation, moving bar, the item being
// processed, counts, elapsed time, memory use) and, where its size is known, how far it has
// come; follows the progress log and offers Cancel.
// After the run it keeps the log and the summary on screen until the user closes it.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "engine/RunState.h"
#include "ui/DialogService.h"

namespace tavik::ui {

// An elapsed time as "hh:mm:ss"; from one day on the whole days and "d " come first, so 26
// hours read "1d 02:00:00". A negative time reads as 0.
QString ElapsedText(std::int64_t milliseconds);

class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);

  // The run state this window shows and cancels (counters, current item, cancel flag, log) and
  // the dialogs it asks "Really cancel?" through. Both must outlive the window; until attached
  // the window shows no figures.
  void attach(engine::RunState& run, DialogService& dialogs);

  // Ends a run's display: animation, timer and marquee stop, the end line goes into the log,
  // the labels get their final figures, the title its saved text, and the button reads
  // "Close". Called after every engine run, whether the window is visible or not.
  void Finish();
  // Switches the bar between its continuous animation and showing its position.
  void setMarquee(bool on);
  void FormRetranslate();
  // Brings the log box up to date with the progress log: appends the lines added since the last
  // call, or starts again when the log was cleared. Runs by itself while the window is
  // visible.
  void followLog();

  bool ProgressFinished() const { return m_progressFinished; }
  // The animation's frame on screen, counted from 1, and whether it is playing.
  int animationFrame() const { return m_frame + 1; }
  bool animationPlaying() const { return m_animationTimer.isActive(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Escape is the button: during a run it asks whether to cancel, afterwards it closes the
  // window, as Enter then does too.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  // Moves the bar and shows the counts, the current item, the elapsed time and the memory use;
  // for a run of known size the bar's percentage and the time left, for a walk the items per
  // second and the folder being walked.
  void refreshFigures();
  // "Folder: " and the folder of the current item.
  QString folderText() const;
  // Asks whether to cancel the run; once the run has ended, clears the log and closes.
  void cancelButtonClick();

  static void setApplicationTitle(const QString& title);
  void playAnimation(int first, int last);  // frames counted from 1
  void stopAnimation(int frame);
  void showFrame();

  engine::RunState* m_run = nullptr;
  DialogService* m_dialogs = nullptr;

  QString m_savedTitle;
  QDateTime m_progressStartTime;
  QElapsedTimer m_elapsed;  // monotonic, so a clock change mid-run does not skew the figure
  bool m_progressFinished = false;
  bool m_marquee = false;
  int m_barPosition = 0;

  std::vector<QPixmap> m_frames;
  int m_firstFrame = 0, m_lastFrame = 0, m_frame = 0;  // counted from 0

  std::size_t m_shownLines = 0;
  std::uint64_t m_shownGeneration = 0;

  QGridLayout m_layout{this};
  QLabel m_animation{this};
  QLabel m_countsLabel{this};
  QLabel m_currentItemLabel{this};
  QLabel m_folderLabel{this};
  QProgressBar m_progressBar{this};
  QLabel m_timeAndMemoryLabel{this};
  QPlainTextEdit m_logMemo{this};
  QPushButton m_cancelButton{this};  // reads "Close" once the run has ended
  QTimer m_refreshTimer{this};       // runs refreshFigures during a run
  QTimer m_animationTimer{this};
  QTimer m_logFollower{this};
};

}  // namespace tavik::ui
