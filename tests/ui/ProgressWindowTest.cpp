// The progress window during and after a run, driven by real engine runs on the in-memory file
// system, with the result summary at the end.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"
#include "engine/SetDates.h"
#include "platform/MemoryFileSystem.h"
#include "ui/ProgressWindow.h"
#include "ui/ScriptedDialogService.h"
#include "ui/ShowErrors.h"

using namespace tavik;
using Reply = tavik::ui::ScriptedDialogService::Reply;

namespace {

// Lets Qt run once per item, as the program does, and gives the test a hook at every pump.
class PumpingUserInterface final : public engine::UserInterface {
 public:
  // Counts before calling the hook, so the first pump reaches the hook as 1. The hook runs before
  // processEvents, so anything it does to the window is handled inside the same pump, while the
  // engine is still waiting.
  void processMessages() override {
    ++pumps;
    if (onPump) onPump(pumps);
    QCoreApplication::processEvents();
  }
  // Every engine question is answered yes. The cancel confirmation reaches the test through the
  // window's ScriptedDialogService instead, as the cancel tests show.
  bool ask(const std::string&, engine::QuestionKind) override { return true; }
  // Messages and the progress call are dropped, so the window under test is the only display the
  // run has.
  void showMessage(const std::string&, engine::MessageKind) override {}
  void showProgress() override {}

  // Never reset, so a second run on the same Run keeps counting from where the first one stopped.
  int pumps = 0;
  // Empty by default; processMessages checks it before calling.
  std::function<void(int)> onPump;
};

// Returns the text after the last " - " in a log line, so the tests compare the entry without
// whatever comes before it. For example, "a - b - Process started." gives "Process started.", and
// a line with no separator comes back whole.
QString endOf(const QString& line) { return line.section(QStringLiteral(" - "), -1); }

}  // namespace

// Each slot builds its own Run. The only state shared between slots is the application display
// name and the default locale, which init and cleanup set back.
class ProgressWindowTest : public QObject {
  Q_OBJECT

 private:
  // A fresh engine with four files, and the window attached to it.
  struct Run {
    // Members are initialised in declaration order, so fs and pump must stay above engine, which
    // is built from both of them.
    platform::MemoryFileSystem fs;
    PumpingUserInterface pump;
    engine::Engine engine{fs, pump};
    ui::ScriptedDialogService dialogs;
    ui::ProgressWindow form;
    // ShowErrors enables this action when a run leaves an undo step. The constructor disables it
    // so the test can see it turn on.
    QAction toolsUndo{nullptr};
    // These paths are added to fs in the constructor; tests refer to files[1] as the second item
    // the run takes up.
    std::vector<std::string> files{"/photos/a.jpg", "/photos/b.jpg", "/photos/c.jpg",
                                   "/photos/d.jpg"};

    Run() {
      for (const auto& f : files) fs.addFile(f);
      // Attaching before the first show lets the window read engine.run and ask its questions
      // through dialogs.
      form.attach(engine.run, dialogs);
      toolsUndo.setEnabled(false);
    }
    // What a command does around the engine call.
    engine::RunCounters runCommand() {
      // Closing first makes the show below a real hidden-to-visible change even if a previous run
      // left the window open. The tests rely on show to reset the run display.
      form.close();
      form.show();
      // Dereferences the encoded value on the assumption that this fixed date always encodes.
      engine::DateTimeValue base = *engine::encodeDateTime(2020, 5, 17, 12, 0, 0);
      // The engine pumps once per item through PumpingUserInterface, so any onPump hook acts in
      // the middle of this call.
      const engine::RunCounters counters = engine::SetDatesForFiles(engine, files, base);
      // Called after the engine returns, as a command does, to switch the window to its finished
      // state.
      form.Finish();
      return counters;
    }
    // followLog brings the memo up to the engine log before it is read; splitting on '\n' gives
    // one entry per element.
    QStringList memoLines() {
      form.followLog();
      return memo()->toPlainText().split(u'\n');
    }
    // Lookups by object name return null when no child of that type has the name.
    QPlainTextEdit* memo() { return form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")); }
    QLabel* label(const char* name) { return form.findChild<QLabel*>(QString::fromLatin1(name)); }
    QPushButton* button() { return form.findChild<QPushButton*>(QStringLiteral("Button1")); }
    QTimer* timer() { return form.findChild<QTimer*>(QStringLiteral("Timer1")); }
    QProgressBar* bar() { return form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")); }
  };

 private slots:
  // The program sets its title before it creates the window, which saves it.
  void init() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Tavik")); }
  // timerShowsCountsElapsedTimeAndMemory switches the default locale to German, and later slots
  // expect C-locale number formatting.
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void showingStartsARunDisplay() {
    Run run;
    // Stale values set before the show prove that showing clears the cancel flag and the current
    // item.
    run.engine.run.CancelRequested = true;
    run.engine.run.CurrentItemText = "/old/item";
    run.form.show();

    QVERIFY(run.form.isVisible());
    QCOMPARE(run.form.windowTitle(), QStringLiteral("Progress..."));
    QCOMPARE(run.button()->text(), QStringLiteral("Cancel"));
    QVERIFY(run.timer()->isActive());
    QCOMPARE(run.timer()->interval(), 125);
    QVERIFY(run.form.animationPlaying());
    // While a run shows, the display name gets a trailing colon; after Finish it returns to the
    // plain name.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tavik:"));
    QVERIFY(!run.engine.run.CancelRequested);
    QVERIFY(run.engine.run.CurrentItemText.empty());
    const QStringList lines = run.memoLines();
    // A fresh run display holds exactly one log line.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(endOf(lines[0]), QStringLiteral("Process started."));
  }

  void normalEndShowsFinishedInLogAndLabelThenTheSummary() {
    Run run;
    const engine::RunCounters counters = run.runCommand();

    QCOMPARE(run.label("Label_curFile")->text(), QStringLiteral("Process finished."));
    QCOMPARE(run.label("Label_numFiles")->text(), QStringLiteral("4 files + 0 dirs processed."));
    QCOMPARE(run.button()->text(), QStringLiteral("Close"));
    // At the end the bar is full and determinate, 100 of 100.
    QCOMPARE(run.bar()->value(), 100);
    QCOMPARE(run.bar()->maximum(), 100);
    QVERIFY(!run.timer()->isActive());
    QVERIFY(!run.form.animationPlaying());
    // The animation stops and rests on its first frame.
    QCOMPARE(run.form.animationFrame(), 1);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tavik"));
    QVERIFY(run.form.ProgressFinished());

    // ShowErrors shows the summary through dialogs and appends the same text to the run log, which
    // the memo shows as its third line.
    ui::ShowErrors(counters, run.engine, run.toolsUndo, engine::ReadOnlyFiles::LeftAlone,
                   run.dialogs, &run.form);
    const QString summary =
        QStringLiteral("4 files and 0 directories have been processed without errors.");
    QCOMPARE(run.dialogs.messages(), QStringList{summary});
    QCOMPARE(run.dialogs.shown().front().title, QStringLiteral("Tavik"));
    QVERIFY(run.toolsUndo.isEnabled());  // the run left an undo step

    const QStringList lines = run.memoLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(endOf(lines[0]), QStringLiteral("Process started."));
    QCOMPARE(endOf(lines[1]), QStringLiteral("Process finished."));
    QCOMPARE(lines[2], summary);
    QVERIFY(run.form.isVisible());  // stays open with the log until the user closes it

    // After Finish the button reads Close. Clicking it hides the window and empties both the
    // engine log and the memo.
    QTest::mouseClick(run.button(), Qt::LeftButton);
    QVERIFY(!run.form.isVisible());
    QVERIFY(run.engine.run.log.lines().empty());
    QVERIFY(run.memo()->toPlainText().isEmpty());
  }

  void summaryWithErrorsBecomesSeparateLogLines() {
    Run run;
    // Opening the second file fails, so the run ends with errors.
    run.fs.failOpen(run.files[1]);
    const engine::RunCounters counters = run.runCommand();
    ui::ShowErrors(counters, run.engine, run.toolsUndo, engine::ReadOnlyFiles::LeftAlone,
                   run.dialogs, &run.form);

    const QStringList lines = run.memoLines();
    // The summary header and its "- " detail lines come after the start and finish lines, so there
    // are at least four lines.
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines[lines.size() - 2],
             QStringLiteral("4 files and 0 directories have been processed, but with errors:"));
    QVERIFY(lines.back().startsWith(QStringLiteral("- One file date could not be accessed")));
    // The dialog text breaks lines with '\n' only, never "\r\n".
    QVERIFY(run.dialogs.messages().front().contains(u'\n'));
    QVERIFY(!run.dialogs.messages().front().contains(u'\r'));
  }

  void cancelAnsweredNoGoesOnAndYesEndsAtTheNextItem() {
    Run run;
    // Scripted answers are taken in order: the first confirmation gets No, the second gets Yes.
    run.dialogs.answerMessage(Reply::CancelOrNo);
    run.dialogs.answerMessage(Reply::OkOrYes);
    // -1 stays if the hook never reached pump 2, which tells that case apart from a flag of 0.
    int cancelFlagAfterNo = -1;
    bool timerBackAfterNo = false;
    qsizetype logAfterNo = -1;
    run.pump.onPump = [&](int pump) {
      if (pump == 2) {
        QTest::mouseClick(run.button(), Qt::LeftButton);
        cancelFlagAfterNo = run.engine.run.CancelRequested ? 1 : 0;
        // A QProgressBar with maximum 0 is the busy indicator, so this checks that the display
        // went back to running after the No.
        timerBackAfterNo = run.timer()->isActive() && run.bar()->maximum() == 0;
        logAfterNo = static_cast<qsizetype>(run.engine.run.log.lines().size());
      }
      // The second click is answered Yes, so the engine stops before it takes up another item.
      if (pump == 3) QTest::mouseClick(run.button(), Qt::LeftButton);
    };
    const engine::RunCounters counters = run.runCommand();

    QCOMPARE(run.dialogs.messages(),
             (QStringList{QStringLiteral("Really cancel?"), QStringLiteral("Really cancel?")}));
    QCOMPARE(run.dialogs.shown().front().messageKind, ui::MessageKind::Warning);
    QCOMPARE(run.dialogs.shown().front().buttons, ui::Buttons::YesNo);
    QCOMPARE(run.dialogs.shown().front().title, QStringLiteral("Tavik"));  // not the elapsed time
    QCOMPARE(cancelFlagAfterNo, 0);
    QVERIFY(timerBackAfterNo);
    QCOMPARE(logAfterNo, 1);  // only the start line: a question logs nothing

    // Cancelling at pump 3 leaves two files counted, and the label still shows the second path.
    QCOMPARE(counters.Files, 2);  // the third item was never taken up
    QCOMPARE(run.label("Label_curFile")->text(), QString::fromStdString(run.files[1]));
    QCOMPARE(run.button()->text(), QStringLiteral("Close"));

    ui::ShowErrors(counters, run.engine, run.toolsUndo, engine::ReadOnlyFiles::LeftAlone,
                   run.dialogs, &run.form);
    const QStringList lines = run.memoLines();
    QCOMPARE(lines.size(), 3);
    // A cancelled run ends the log with "Process cancelled." instead of "Process finished.".
    QCOMPARE(endOf(lines[1]), QStringLiteral("Process cancelled."));
    // A cancelled run is never summarised as one without errors.
    QCOMPARE(
        lines[2],
        QStringLiteral("The run was cancelled: 2 files and 0 directories have been processed."));
  }

  void escapeAsksToCancelAndAfterTheRunEnterOrEscapeClose() {
    Run run;
    run.dialogs.answerMessage(Reply::OkOrYes);
    run.pump.onPump = [&](int pump) {
      // Enter during the run is no answer to anything; Escape asks as Cancel does.
      if (pump == 1) QTest::keyClick(&run.form, Qt::Key_Return);
      // Escape is answered by the one scripted Yes, so the run stops at the next item.
      if (pump == 2) QTest::keyClick(&run.form, Qt::Key_Escape);
    };
    const engine::RunCounters counters = run.runCommand();
    QCOMPARE(run.dialogs.messages(), QStringList{QStringLiteral("Really cancel?")});
    QCOMPARE(counters.Files, 1);  // cancelled at the next item
    QVERIFY(run.form.isVisible());
    // KeypadModifier makes this the keypad Enter, which also closes the finished window.
    QTest::keyClick(&run.form, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!run.form.isVisible());

    // Clears the hook so the second run goes through untouched; pumps keeps counting.
    run.pump.onPump = nullptr;
    run.runCommand();
    QVERIFY(run.form.isVisible());
    QTest::keyClick(&run.form, Qt::Key_Escape);
    QVERIFY(!run.form.isVisible());
    // Still one message: the second run asked nothing, and Escape after the run only closes.
    QCOMPARE(run.dialogs.messages().size(), 1);
  }

  void secondRunStartsWithAClearedLog() {
    Run run;
    const engine::RunCounters first = run.runCommand();
    ui::ShowErrors(first, run.engine, run.toolsUndo, engine::ReadOnlyFiles::LeftAlone, run.dialogs,
                   &run.form);
    QCOMPARE(run.memoLines().size(), 3);

    // Reopening after a finished run must drop the previous log, the finished state and the Close
    // caption.
    run.form.close();
    run.form.show();
    const QStringList lines = run.memoLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(endOf(lines[0]), QStringLiteral("Process started."));
    QCOMPARE(run.button()->text(), QStringLiteral("Cancel"));
    QVERIFY(run.label("Label_curFile")->text().isEmpty());
    QVERIFY(!run.form.ProgressFinished());
  }

  void finishOnTheHiddenWindowKeepsItHidden() {
    Run run;
    run.form.close();
    // Finish must not show a hidden window. It still sets the finished state, the Close caption
    // and the plain display name.
    run.form.Finish();
    QVERIFY(!run.form.isVisible());
    QVERIFY(run.form.ProgressFinished());
    QCOMPARE(run.button()->text(), QStringLiteral("Close"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tavik"));
  }

  void timerShowsCountsElapsedTimeAndMemory() {
    // Set before the Run is built, so the window formats its counts with German grouping: 1234567
    // becomes "1.234.567".
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    Run run;
    run.form.show();
    // Counters and the current item are written directly; the window picks them up at its next
    // timer tick, which QTRY_COMPARE waits for.
    run.engine.run.counters.Files = 1234567;
    run.engine.run.counters.Dirs = 89;
    run.engine.run.CurrentItemText = "/photos/<b>bold</b>.jpg";

    QTRY_COMPARE(run.label("Label_numFiles")->text(),
                 QStringLiteral("1.234.567 files + 89 dirs processed."));
    QCOMPARE(run.label("Label_curFile")->text(), QStringLiteral("/photos/<b>bold</b>.jpg"));
    // Plain text keeps markup in a path from being rendered as HTML.
    QCOMPARE(run.label("Label_curFile")->textFormat(), Qt::PlainText);
    const QString memUsed = run.label("Label_memUsed")->text();
    // "00:00:0" holds only while the test finishes within ten seconds of the show.
    QVERIFY2(memUsed.startsWith(QStringLiteral("Time elapsed: 00:00:0")), qPrintable(memUsed));
    QVERIFY2(memUsed.contains(QStringLiteral(".   Memory usage: ")), qPrintable(memUsed));
    QVERIFY2(memUsed.endsWith(QStringLiteral(" kB.")) || memUsed.endsWith(QStringLiteral(" MB.")),
             qPrintable(memUsed));
    QVERIFY(QGuiApplication::applicationDisplayName().startsWith(QStringLiteral("Tavik: 00:00:0")));
  }

  void aListShowsItsPercentageAndTimeLeftAWalkItsRateAndFolder() {
    Run run;
    // Halfway through the list of four, as the bar sees it at its next refresh.
    QList<int> seen;
    QString figures;
    run.pump.onPump = [&](int pumps) {
      // At the third pump two of the four items are done. QTRY_COMPARE processes events here, so
      // the timer can refresh the bar to 50 while the run waits in the hook.
      if (pumps != 3) return;
      QTRY_COMPARE(run.bar()->value(), 50);
      seen << run.bar()->maximum();
      figures = run.label("Label_memUsed")->text();
    };
    run.runCommand();
    // A single entry of 100 shows the hook ran exactly once and the bar was determinate during the
    // list run.
    QCOMPARE(seen, QList<int>{100});
    QVERIFY(run.bar()->isTextVisible());
    QVERIFY2(figures.contains(QStringLiteral("Time left: ")), qPrintable(figures));
    QCOMPARE(run.bar()->value(), 100);

    // A walk's size is unknown: it shows how fast it goes and where it is.
    run.form.close();
    run.form.show();
    run.engine.run.counters.Files = 50;
    run.engine.run.CurrentItemText = "/photos/2019/a.jpg";
    // The folder is the current item up to and including its last slash.
    QTRY_COMPARE(run.label("Label_folder")->text(), QStringLiteral("Folder: /photos/2019/"));
    QVERIFY(!run.bar()->isTextVisible());
    // Waits up to 3000 ms for the rate text to appear.
    QTRY_VERIFY_WITH_TIMEOUT(
        run.label("Label_memUsed")->text().contains(QStringLiteral(" items/s.")), 3000);
  }

  // Worked rows: 3'723'000 ms is 3723 s, which is 1 h 2 min 3 s; 26 h is past one day and gets the
  // "1d " prefix. Below a second truncates to zero, and a negative span shows zero.
  void elapsedText_data() {
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64{0} << QStringLiteral("00:00:00");
    QTest::newRow("below a second") << qint64{999} << QStringLiteral("00:00:00");
    QTest::newRow("h m s") << qint64{3'723'000} << QStringLiteral("01:02:03");
    QTest::newRow("just below a day") << qint64{86'399'999} << QStringLiteral("23:59:59");
    QTest::newRow("26 hours") << qint64{26 * 3'600'000} << QStringLiteral("1d 02:00:00");
    QTest::newRow("three days") << qint64{3 * 86'400'000 + 5'000} << QStringLiteral("3d 00:00:05");
    QTest::newRow("clock went back") << qint64{-5'000} << QStringLiteral("00:00:00");
  }
  void elapsedText() {
    QFETCH(qint64, milliseconds);
    QFETCH(QString, text);
    QCOMPARE(ui::ElapsedText(milliseconds), text);
  }

  // The animation counts up to frame 4 and then returns to frame 1, and each frame is a 32x32
  // pixmap.
  void animationHasFourFramesAndLoops() {
    Run run;
    const QLabel* animation = run.form.findChild<QLabel*>(QStringLiteral("Animate1"));
    QVERIFY(animation != nullptr);
    QCOMPARE(animation->pixmap().size(), QSize(32, 32));
    run.form.show();
    QTRY_COMPARE(run.form.animationFrame(), 4);
    QTRY_COMPARE(run.form.animationFrame(), 1);
  }

  void buttonStaysCentredAndLongPathsDoNotWidenTheWindow() {
    Run run;
    run.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&run.form));
    // One slash plus 500 characters, so a label showing the whole path has 501 characters.
    run.engine.run.CurrentItemText = "/" + std::string(500, 'x');
    QTRY_COMPARE(run.label("Label_curFile")->text().size(), 501);
    // The long path must leave the window at its minimum width instead of widening it.
    QCOMPARE(run.form.width(), 473);
    QVERIFY(run.form.minimumWidth() == 473 && run.form.minimumHeight() == 237);

    run.form.resize(900, 400);
    QTRY_COMPARE(run.form.width(), 900);
    // After widening to 900 the button centre sits at 450, allowing one pixel for rounding.
    QTRY_VERIFY(std::abs(run.button()->geometry().center().x() - 450) <= 1);
  }
};

// Creates the application and runs the private slots in declaration order, with init and cleanup
// around each.
QTEST_MAIN(ProgressWindowTest)
#include "ProgressWindowTest.moc"
