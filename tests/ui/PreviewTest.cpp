// The preview before a batch command writes: the trial's rows with their dates now and after
// the run, the counts and the description, nothing written until Apply, the command's own
// question asked once, and the option that skips the preview.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <string>
#include <vector>

#include "MainWindowHarness.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"
#include "ui/ProgressWindow.h"

using namespace tavik;
using tavik::testing::TempDir;
using tavik::ui::testing::MainWindowHarness;
using tavik::ui::testing::utc;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// 01.06.2015 12:00:00 UTC, 14:00:00 in Berlin: the files' times before any run.
const platform::TimeStamp kBefore = utc(2015, 6, 1, 12, 0, 0);
const QString kBeforeText = QStringLiteral("01.06.2015 14:00:00");
// The main window's date: 03.02.2001 04:05:06 in Berlin.
const QString kPickerText = QStringLiteral("03.02.2001 04:05:06");
const platform::TimeStamp kPickerUtc = utc(2001, 2, 3, 3, 5, 6);

// On disk: tree/c.txt, tree/sub/d.txt and dst/c.txt, each modified and accessed at kBefore.
struct Files {
  TempDir dir;
  std::string tree = dir / "tree", c = dir / "tree/c.txt", d = dir / "tree/sub/d.txt",
              dstC = dir / "dst/c.txt";
  Files() {
    for (const char* name : {"tree/c.txt", "tree/sub/d.txt", "dst/c.txt"}) {
      tavik::testing::setTimes(dir.writeFile(name, {'x'}), kBefore, kBefore);
    }
  }
  std::int64_t modified(const std::string& path) const {
    return tavik::testing::statTimes(path).modified.seconds;
  }
};

struct Program {
  platform::DiskFileSystem fs;
  MainWindowHarness h;
  ui::ProgressWindow progress;

  explicit Program(const Files& files) : h(fs, files.dir / "Tavik.ini") {
    progress.attach(h.engine.run, h.dialogs);
    h.userInterface.setShowProgress([this] { progress.show(); });
    h.form().setCompanionWindows({nullptr, nullptr, &progress});
    h.form().DateTimePicker_Date->setDate(QDate(2001, 2, 3));
    h.form().DateTimePicker_Time->setTime(QTime(4, 5, 6));
  }
  ui::MainWindow& form() { return h.form(); }
  ui::ScriptedDialogService& dialogs() { return h.dialogs; }
};

QString row(const std::string& path, const QString& kind, const QString& now,
            const QString& after) {
  return QStringList{qs(path), kind, now, after}.join(QLatin1Char('\t'));
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void setTreeShowsEachFilesDatesAndWritesNothingUntilApplied();
  void copyListsTheTargetsThatTakeTheSourceDates();
  void importAsksItsQuestionOnceAndPreviewsTheFilesRows();
  void aRenameListsOldAndNewNames();
  void cancelDuringTheTrialStopsItAndRunsNothing();
  void theOptionSkipsThePreview();
};

void PreviewTest::setTreeShowsEachFilesDatesAndWritesNothingUntilApplied() {
  const Files files;
  Program p(files);
  p.dialogs().answerPath(qs(files.tree));
  p.dialogs().answerPreview(false);
  p.form().SetDatesRecursiveClick();

  QCOMPARE(p.dialogs().previews().size(), 1);
  const auto& preview = p.dialogs().previews()[0];
  // In the order the run takes the files up: a folder's subfolders first.
  QCOMPARE(preview.rows, (QStringList{row(files.d, "Modified", kBeforeText, kPickerText),
                                      row(files.c, "Modified", kBeforeText, kPickerText)}));
  QVERIFY2(preview.counts.startsWith(
               QStringLiteral("Items that would change: 2. Items that would stay as they are: 0.")),
           qPrintable(preview.counts));
  QVERIFY2(preview.description.contains(QStringLiteral("Dates from: Modified (the date of the "
                                                       "main window, 03.02.2001 04:05:06)")),
           qPrintable(preview.description));
  QVERIFY(preview.description.contains(QStringLiteral("Dates written: Modified.")));
  QVERIFY(preview.applyOffered);
  // Declined: nothing was written, no run was shown or summed up, the window is usable.
  QCOMPARE(files.modified(files.c), kBefore.seconds);
  QVERIFY(!p.progress.isVisible());
  QVERIFY(p.form().isEnabled());
  QCOMPARE(p.dialogs().messages().size(), 1);  // the question before the run

  p.dialogs().clear();
  p.dialogs().answerPath(qs(files.tree));
  p.form().SetDatesRecursiveClick();
  QCOMPARE(p.dialogs().previews().size(), 1);
  QCOMPARE(files.modified(files.c), kPickerUtc.seconds);
  QCOMPARE(files.modified(files.d), kPickerUtc.seconds);
  QVERIFY(p.form().ToolsUndo->isEnabled());
}

void PreviewTest::copyListsTheTargetsThatTakeTheSourceDates() {
  const Files files;
  tavik::testing::setTimes(files.c, kPickerUtc, kPickerUtc);
  Program p(files);
  p.dialogs().answerPath(qs(files.tree));
  p.dialogs().answerPath(qs(files.dir / "dst"));
  p.form().CopyDatesClick();

  QCOMPARE(p.dialogs().previews().size(), 1);
  const auto& preview = p.dialogs().previews()[0];
  QCOMPARE(preview.rows, QStringList{row(files.dstC, "Modified", kBeforeText, kPickerText)});
  QVERIFY2(preview.description.startsWith(QStringLiteral("Dates copied from ") + qs(files.tree)),
           qPrintable(preview.description));
  QCOMPARE(files.modified(files.dstC), kPickerUtc.seconds);
}

void PreviewTest::importAsksItsQuestionOnceAndPreviewsTheFilesRows() {
  Files files;
  Program p(files);
  const std::string text = "\"file\",\"modified\"\r\n\"" + files.c + "\",\"20010203040506\"\r\n";
  const std::string csv = files.dir.writeFile("in.csv", {text.begin(), text.end()});
  p.dialogs().answerPath(qs(csv));
  p.form().ImportCSVClick();

  QCOMPARE(p.dialogs().previews().size(), 1);
  const auto& preview = p.dialogs().previews()[0];
  QCOMPARE(preview.rows, QStringList{row(files.c, "Modified", kBeforeText, kPickerText)});
  QVERIFY(preview.description.contains(qs(csv)));
  // The import's question, asked by the trial and answered once, then the run's summary.
  const QStringList messages = p.dialogs().messages();
  QCOMPARE(messages.size(), 2);
  QVERIFY2(messages[1].contains(QStringLiteral("without errors")), qPrintable(messages[1]));
  QCOMPARE(files.modified(files.c), kPickerUtc.seconds);

  // Undo is previewed too: the file goes back to its former date.
  p.dialogs().clear();
  p.form().ToolsUndoClick();
  QCOMPARE(p.dialogs().previews().size(), 1);
  QCOMPARE(p.dialogs().previews()[0].rows,
           QStringList{row(files.c, "Modified", kPickerText, kBeforeText)});
  QCOMPARE(files.modified(files.c), kBefore.seconds);
}

void PreviewTest::aRenameListsOldAndNewNames() {
  const Files files;
  Program p(files);
  p.dialogs().answerPaths({qs(files.c)});
  p.dialogs().answerText(QStringLiteral("YYYYMMDD"));
  p.form().RenameFilesClick();

  QCOMPARE(p.dialogs().previews().size(), 1);
  QCOMPARE(p.dialogs().previews()[0].rows,
           QStringList{row(files.c, "Name", "c.txt", "20150601.txt")});
  QVERIFY(std::filesystem::exists(files.dir / "tree/20150601.txt"));
  QVERIFY(!std::filesystem::exists(files.c));
}

void PreviewTest::cancelDuringTheTrialStopsItAndRunsNothing() {
  const Files files;
  Program p(files);
  // The preview is up while the trial walks; its Cancel is pressed at the first chance.
  bool pressed = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() != QLatin1String("PreviewWindow") || !window->isVisible()) continue;
      window->findChild<QPushButton*>(QStringLiteral("PreviewCancel"))->click();
      pressed = true;
    }
  });
  p.dialogs().answerPath(qs(files.tree));
  p.form().SetDatesRecursiveClick();

  QVERIFY(pressed);
  QVERIFY(p.dialogs().previews().isEmpty());  // never offered to apply
  QCOMPARE(files.modified(files.c), kBefore.seconds);
  QCOMPARE(files.modified(files.d), kBefore.seconds);
  QCOMPARE(p.dialogs().messages().size(), 1);  // the question only: no run, no summary
  QVERIFY(!p.progress.isVisible());
  QVERIFY(!p.form().ToolsUndo->isEnabled());
}

void PreviewTest::theOptionSkipsThePreview() {
  const Files files;
  Program p(files);
  QVERIFY(p.form().OptPreview->isChecked());
  p.form().OptPreview->trigger();
  QVERIFY(!p.h.engine.options.OptPreview);
  p.dialogs().answerPath(qs(files.tree));
  p.form().SetDatesRecursiveClick();
  QVERIFY(p.dialogs().previews().isEmpty());
  QCOMPARE(files.modified(files.c), kPickerUtc.seconds);
}

QTEST_MAIN(PreviewTest)
#include "PreviewTest.moc"
