/*
 * Shows the progress of a batch run. A show requested by the program calls FormShow, which resets
 * the shared RunState and starts the animation, marquee bar and refresh timer. refreshFigures then
 * redraws the counts, current item, folder and time and memory line every 125 ms. followLog
 * appends new log lines every 100 ms while the window is visible. Cancel asks for confirmation and
 * only sets CancelRequested; Finish logs the end and turns Cancel into Close. The RunState and
 * dialog service from attach are kept as pointers and used until the window is destroyed.
 */
#include "ui/ProgressWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/Placeholder.h"
#include "i18n/Tr.h"
#include "platform/PathForm.h"
#include "ui/MemoryUsage.h"
#include "ui/QtText.h"
#include "ui/WindowSetup.h"

// Resources of a static library are registered by hand; the call must name the global function.
static void initProgressResource() { Q_INIT_RESOURCE(progress); }

namespace tavik::ui {
namespace {

constexpr int kTimerInterval = 125;       // ms between label refreshes
// Integer division gives 166 ms per frame.
constexpr int kFrameInterval = 1000 / 6;  // about six frames per second
constexpr int kLogFollowInterval = 100;   // ms between looks at the log
constexpr int kFrameSize = 32;
constexpr int kFrameCount = 4;
constexpr qint64 kMsPerDay = 86'400'000;

// The locale's long time format without its time-zone part, which a log line does not need.
QString withoutTimeZone(const QString& format) {
  // Drops every unquoted t, the time-zone letter of Qt's time formats, and keeps quoted literal
  // text. For example, "HH:mm:ss t" becomes "HH:mm:ss".
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    // The quote itself is kept. A doubled quote toggles twice and leaves the state unchanged.
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    result += c;
  }
  return result.trimmed();
}

// A date and time in the user's short date and long time format, as the log lines show it.
QString logTimeText(const QDateTime& when) {
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(when.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

// "<date and time> - <text>", the form of the start and end lines.
std::string stampedLine(const QDateTime& when, std::string_view text) {
  return (logTimeText(when) + QStringLiteral(" - ")).toStdString() + std::string(text);
}

QString replaced(const std::string& text, std::string_view placeholder, const QString& value) {
  return qtText(engine::ReplacePlaceholder(text, placeholder, value.toStdString()));
}

}  // namespace

QString ElapsedText(std::int64_t milliseconds) {
  // Negative durations are shown as zero.
  const qint64 ms = std::max<qint64>(milliseconds, 0);
  const qint64 days = ms / kMsPerDay;
  // Days are split off first, so the hours stay below 24. For example, 90,061,000 ms gives "1d
  // 01:01:01".
  const qint64 seconds = ms % kMsPerDay / 1000;
  QString text = QStringLiteral("%1:%2:%3")
                     .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                     .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (days >= 1) text.prepend(QString::number(days) + QStringLiteral("d "));
  return text;
}

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // The resource must be registered before the frame strip is loaded below.
  initProgressResource();
  setObjectName(QStringLiteral("Form4"));
  setAttribute(Qt::WA_QuitOnClose, false);

  m_animation.setObjectName(QStringLiteral("Animate1"));
  m_countsLabel.setObjectName(QStringLiteral("Label_numFiles"));
  m_currentItemLabel.setObjectName(QStringLiteral("Label_curFile"));
  m_folderLabel.setObjectName(QStringLiteral("Label_folder"));
  m_progressBar.setObjectName(QStringLiteral("ProgressBar1"));
  m_timeAndMemoryLabel.setObjectName(QStringLiteral("Label_memUsed"));
  m_logMemo.setObjectName(QStringLiteral("Memo1"));
  m_cancelButton.setObjectName(QStringLiteral("Button1"));
  m_refreshTimer.setObjectName(QStringLiteral("Timer1"));

  m_animation.setFixedSize(kFrameSize, kFrameSize);
  for (QLabel* label :
       {&m_countsLabel, &m_currentItemLabel, &m_folderLabel, &m_timeAndMemoryLabel}) {
    // Paths and counts are shown as they are, never read as markup; a long path is cut off
    // instead of widening the window.
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  // The bar counts in percent; setMarquee empties this range while the busy indicator shows.
  m_progressBar.setRange(0, 100);
  m_progressBar.setTextVisible(false);
  m_logMemo.setReadOnly(true);
  m_logMemo.setLineWrapMode(QPlainTextEdit::NoWrap);
  m_logMemo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  m_layout.setContentsMargins(8, 8, 8, 8);
  m_layout.setHorizontalSpacing(8);
  m_layout.setVerticalSpacing(4);
  // The animation spans the first two rows, beside the counts and the current item.
  m_layout.addWidget(&m_animation, 0, 0, 2, 1, Qt::AlignTop);
  m_layout.addWidget(&m_countsLabel, 0, 1);
  m_layout.addWidget(&m_currentItemLabel, 1, 1);
  m_layout.addWidget(&m_folderLabel, 2, 1);
  m_layout.addWidget(&m_progressBar, 3, 0, 1, 2);
  m_layout.addWidget(&m_timeAndMemoryLabel, 4, 0, 1, 2);
  m_layout.addWidget(&m_logMemo, 5, 0, 1, 2);
  // The layout keeps the button horizontally centred whatever the width.
  m_layout.addWidget(&m_cancelButton, 6, 0, 1, 2, Qt::AlignHCenter);
  // Column 1 and the log row take any extra width and height.
  m_layout.setColumnStretch(1, 1);
  m_layout.setRowStretch(5, 1);

  setMinimumSize(473, 237);
  resize(473, 250);
  centreOnScreen(*this);

  m_refreshTimer.setInterval(kTimerInterval);
  m_animationTimer.setInterval(kFrameInterval);
  m_logFollower.setInterval(kLogFollowInterval);
  connect(&m_refreshTimer, &QTimer::timeout, this, &ProgressWindow::refreshFigures);
  connect(&m_animationTimer, &QTimer::timeout, this, [this] {
    // Steps through the played frames and wraps back to the first after the last.
    m_frame = m_frame >= m_lastFrame ? m_firstFrame : m_frame + 1;
    showFrame();
  });
  connect(&m_logFollower, &QTimer::timeout, this, &ProgressWindow::followLog);
  connect(&m_cancelButton, &QPushButton::clicked, this, &ProgressWindow::cancelButtonClick);

  // FormCreate
  FormRetranslate();
  // The strip holds the frames side by side, 32 pixels apart; frame i starts at x = i × 32.
  const QPixmap strip(QStringLiteral(":/PROGRESS2"));
  for (int i = 0; i < kFrameCount; ++i) {
    m_frames.push_back(strip.copy(i * kFrameSize, 0, kFrameSize, kFrameSize));
  }
  // Shows the first frame, still, until a run starts.
  stopAnimation(1);
  // The title is saved once here. setApplicationTitle changes the application's display name
  // during a run and restores this value afterwards.
  m_savedTitle = QGuiApplication::applicationDisplayName();
}

void ProgressWindow::attach(engine::RunState& run, DialogService& dialogs) {
  m_run = &run;
  m_dialogs = &dialogs;
}

void ProgressWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show from the window system (restoring a minimised window) is no new run.
  if (!event->spontaneous()) FormShow();
  // The log is followed whenever the window is visible, including after a restore from minimised.
  m_logFollower.start();
}

void ProgressWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_logFollower.stop();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // The window has no close box; a close from the window system while a run goes on would
  // hide the only way to cancel it.
  if (event->spontaneous() && isVisible() && !m_progressFinished) {
    event->ignore();
    return;
  }
  // Restores the title and stops the timers and animation, whether the run ended or not.
  FormClose();
  event->accept();
}

void ProgressWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Escape always acts like the button; Enter acts only after the run has ended. The keypad
  // modifier is ignored, so the keypad's Enter counts. Keys with any other modifier go on to
  // QWidget.
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (key == Qt::Key_Escape || (enter && m_progressFinished))) {
    event->accept();
    cancelButtonClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ProgressWindow::changeEvent(QEvent* event) {
  // A language change re-labels the title and the button in its current state.
  if (event->type() == QEvent::LanguageChange) FormRetranslate();
  QWidget::changeEvent(event);
}

void ProgressWindow::FormRetranslate() {
  setWindowTitle(qtText(i18n::tr("Progress...")));
  m_cancelButton.setText(qtText(m_progressFinished ? i18n::tr("Close") : i18n::tr("Cancel")));
}

void ProgressWindow::FormShow() {
  m_progressFinished = false;
  // Until the first refresh the title ends in a colon; each refresh then adds the elapsed time.
  setApplicationTitle(m_savedTitle + u':');
  // Frames 1 to 4, which are indices 0 to 3 of the strip.
  playAnimation(1, kFrameCount);
  m_barPosition = 0;
  m_progressBar.setValue(0);
  m_refreshTimer.start();
  // The busy indicator shows until the run reports a total.
  setMarquee(true);
  m_cancelButton.setEnabled(true);
  m_countsLabel.clear();
  m_currentItemLabel.clear();
  m_folderLabel.clear();
  m_progressBar.setTextVisible(false);
  m_timeAndMemoryLabel.clear();
  // The wall-clock start goes into the first log line; m_elapsed measures the run for the figures.
  m_progressStartTime = QDateTime::currentDateTime();
  m_elapsed.start();
  if (m_run != nullptr) {
    m_run->CancelRequested = false;
    m_run->CurrentItemText.clear();
    m_run->startProgress(0);
    m_run->log.clear();
    m_run->log.AppendLog(stampedLine(m_progressStartTime, i18n::tr("Process started.")));
  }
  // Shows the "Process started." line at once, without waiting for the follow timer.
  followLog();
  m_cancelButton.setText(qtText(i18n::tr("Cancel")));
}

void ProgressWindow::refreshFigures() {
  // A run is sized once it reports a total above zero; otherwise it shows only that it is alive.
  const bool sized = m_run != nullptr && m_run->ProgressTotal > 0;
  if (sized) {
    // A run of known size shows how far it has come rather than that it is alive.
    if (m_marquee) setMarquee(false);
    // Done is capped at the total, so the bar never passes 100. For example, 30 of 120 gives 25.
    m_barPosition =
        static_cast<int>(std::min<std::uint64_t>(m_run->ProgressDone, m_run->ProgressTotal) * 100 /
                         m_run->ProgressTotal);
    m_progressBar.setValue(m_barPosition);
  } else {
    // Steps by 3 and wraps after 97, so 96, 99, 0. The bar shows this value only while the busy
    // indicator is off.
    m_barPosition = m_barPosition > 97 ? 0 : m_barPosition + 3;
    if (!m_marquee) m_progressBar.setValue(m_barPosition);
  }
  m_progressBar.setTextVisible(sized);
  // The bar works without a run; the labels below need one.
  if (m_run == nullptr) return;

  const QLocale locale;
  // The two placeholders are replaced one after the other, each number formatted with the locale's
  // grouping.
  const std::string numFiles =
      engine::ReplacePlaceholder(i18n::tr("%n% files + %m% dirs processed."), "%n%",
                                 locale.toString(m_run->counters.Files).toStdString());
  m_countsLabel.setText(replaced(numFiles, "%m%", locale.toString(m_run->counters.Dirs)));
  m_currentItemLabel.setText(pathText(m_run->CurrentItemText));
  // The folder line shows only while an unsized run is going on; a sized run leaves it empty.
  m_folderLabel.setText(sized || m_progressFinished ? QString() : folderText());

  // Before the first FormShow the timer is invalid, and elapsed counts as zero.
  const std::int64_t elapsedMs = m_elapsed.isValid() ? m_elapsed.elapsed() : 0;
  const QString elapsed = ElapsedText(elapsedMs);
  QString figures = replaced(i18n::tr("Time elapsed: %s%."), "%s%", elapsed);
  if (!m_progressFinished) {
    const std::uint64_t done = sized ? m_run->ProgressDone : 0;
    if (sized && done > 0 && done < m_run->ProgressTotal) {
      // Time left is extrapolated linearly. For example, 25 of 100 items after 20 s gives 20,000 ×
      // 75 / 25 = 60,000 ms, shown as 00:01:00.
      const double left = static_cast<double>(elapsedMs) *
                          static_cast<double>(m_run->ProgressTotal - done) /
                          static_cast<double>(done);
      figures += QStringLiteral("   ") + replaced(i18n::tr("Time left: %s%."), "%s%",
                                                  ElapsedText(static_cast<std::int64_t>(left)));
    } else if (!sized && elapsedMs >= 1000) {
      const double items = m_run->counters.Files + m_run->counters.Dirs;
      const auto perSecond = static_cast<qint64>(items * 1000.0 / static_cast<double>(elapsedMs));
      figures += QStringLiteral("   ") +
                 replaced(i18n::tr("%n% items/s."), "%n%", locale.toString(perSecond));
    }
  }
  m_timeAndMemoryLabel.setText(
      figures + QStringLiteral("   ") +
      replaced(i18n::tr("Memory usage: %s%."), "%s%", FormatMemoryUsage()));
  setApplicationTitle(m_savedTitle + QStringLiteral(": ") + elapsed);
}

// The current item's text up to and including its last slash; a text without a slash gives no
// folder line.
QString ProgressWindow::folderText() const {
  const std::string& item = m_run->CurrentItemText;
  const auto slash = item.find_last_of('/');
  if (slash == std::string::npos) return {};
  return replaced(i18n::tr("Folder: %s%"), "%s%",
                  pathText(platform::shownPath(item.substr(0, slash + 1))));
}

void ProgressWindow::cancelButtonClick() {
  if (m_run == nullptr) return;
  // After the end, the button clears the run's log, lets the memo catch up with that, and closes
  // the window.
  if (m_progressFinished) {
    m_run->log.clear();
    followLog();
    close();
    return;
  }
  // While the question is open the refresh timer is stopped and the bar shows its last position
  // instead of the busy indicator. One refresh first brings the figures up to date.
  m_refreshTimer.stop();
  setMarquee(false);
  refreshFigures();
  if (m_dialogs != nullptr &&
      m_dialogs->message(this, m_savedTitle, qtText(i18n::tr("Really cancel?")),
                         MessageKind::Warning, Buttons::YesNo)) {
    // Only the flag is set; the run checks it, and this window stays open until Finish.
    m_run->CancelRequested = true;
  }
  // The timer and busy indicator resume whatever the answer.
  m_refreshTimer.start();
  setMarquee(true);
}

void ProgressWindow::Finish() {
  stopAnimation(1);
  m_refreshTimer.stop();
  setMarquee(false);
  if (m_run != nullptr) {
    if (m_run->CancelRequested) {
      m_run->log.AppendLog(
          stampedLine(QDateTime::currentDateTime(), i18n::tr("Process cancelled.")));
    } else {
      m_run->log.AppendLog(
          stampedLine(QDateTime::currentDateTime(), i18n::tr("Process finished.")));
      // Only a finished run replaces the current item text, so after a cancel the last item stays
      // shown.
      m_run->CurrentItemText = i18n::tr("Process finished.");
    }
  }
  // This runs while m_progressFinished is still false, so the last refresh can still add time left
  // or a rate.
  refreshFigures();
  setApplicationTitle(m_savedTitle);
  m_progressFinished = true;
  m_cancelButton.setText(qtText(i18n::tr("Close")));
  // The bar is filled whatever the run's count reached.
  m_barPosition = 100;
  m_progressBar.setValue(100);
  // Shows the closing log line at once.
  followLog();
}

void ProgressWindow::FormClose() {
  setApplicationTitle(m_savedTitle);
  stopAnimation(1);
  m_refreshTimer.stop();
  setMarquee(false);
}

void ProgressWindow::setMarquee(bool on) {
  m_marquee = on;
  // A bar whose range is empty shows Qt's busy indicator, which moves by itself.
  m_progressBar.setRange(0, on ? 0 : 100);
  // Leaving the busy indicator puts the bar back at its last position.
  if (!on) m_progressBar.setValue(m_barPosition);
}

void ProgressWindow::followLog() {
  if (m_run == nullptr) return;
  const engine::ProgressLog& log = m_run->log;
  // A new log generation means the memo no longer matches the log, so it is rebuilt from the first
  // line.
  if (log.generation() != m_shownGeneration) {
    m_logMemo.clear();
    m_shownLines = 0;
    m_shownGeneration = log.generation();
  }
  const auto& lines = log.lines();
  if (m_shownLines == lines.size()) return;
  // One append for all new lines: far cheaper than one per line when details are logged.
  QStringList added;
  added.reserve(static_cast<qsizetype>(lines.size() - m_shownLines));
  for (std::size_t i = m_shownLines; i < lines.size(); ++i) added.append(pathText(lines[i]));
  m_logMemo.appendPlainText(added.join(u'\n'));
  m_shownLines = lines.size();
}

void ProgressWindow::setApplicationTitle(const QString& title) {
  // The display name is application-wide, not this window's title alone.
  QGuiApplication::setApplicationDisplayName(title);
}

void ProgressWindow::playAnimation(int first, int last) {
  m_firstFrame = first - 1;
  // The 1-based arguments become 0-based indices, and the last frame is never before the first.
  // playAnimation(1, 4) plays indices 0 to 3.
  m_lastFrame = std::max(last - 1, m_firstFrame);
  m_frame = m_firstFrame;
  showFrame();
  m_animationTimer.start();
}

void ProgressWindow::stopAnimation(int frame) {
  m_animationTimer.stop();
  // Frame numbers are 1-based, as in playAnimation.
  m_frame = frame - 1;
  showFrame();
}

void ProgressWindow::showFrame() {
  // An index outside the loaded frames leaves the current picture in place.
  if (m_frame >= 0 && m_frame < static_cast<int>(m_frames.size())) {
    m_animation.setPixmap(m_frames[static_cast<std::size_t>(m_frame)]);
  }
}

}  // namespace tavik::ui
