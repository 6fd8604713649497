// The main window on one item: start-up state, opening files and directories, saving with and
// without write protection, drops, keys and the close question.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <set>

#include "MainWindowHarness.h"
#include "engine/CommandLine.h"
#include "engine/SingleItem.h"
#include "platform/DiskFileSystem.h"
#include "platform/MemoryFileSystem.h"
#include "support/TempDir.h"

using namespace tavik;
using Reply = tavik::ui::ScriptedDialogService::Reply;
using tavik::ui::testing::child;
using tavik::ui::testing::choose;
using tavik::ui::testing::MainWindowHarness;
using tavik::ui::testing::utc;

namespace {

namespace fsys = std::filesystem;

// A JPEG stream with a JFIF header and no EXIF section.
const std::vector<std::uint8_t> kJpegWithoutExif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J',  'F',
                                                    'I',  'F',  0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
                                                    0x00, 0x01, 0x00, 0x00, 0xFF, 0xD9};

// The modified date of a real file as the program shows it, read afresh.
QString shownModified(const std::string& path) {
  // A fresh engine on the real disk with a silent interface, so the reading uses no state of the
  // window under test and can show no dialog.
  platform::DiskFileSystem fs;
  engine::SilentUserInterface quiet;
  engine::Engine engine(fs, quiet);
  engine::DateTimeValue value = 0;
  // A failed read returns the text "unreadable", so a comparison against a date shows that text
  // rather than a stale value.
  if (!engine::ReadFileSourceDate(engine, path, engine::RunScope::OwnRun, value))
    return QStringLiteral("unreadable");
  return QString::fromStdString(engine::formatDisplayDateTime(value));
}

// Writes the bytes, then gives both times passed to setTimes the same instant, so the modified
// date is known exactly; returns the full path of the new file.
std::string writeFileModifiedAt(tavik::testing::TempDir& dir, const std::string& name,
                                const platform::TimeStamp& modified,
                                const std::vector<std::uint8_t>& bytes = {'x'}) {
  const std::string path = dir.writeFile(name, bytes);
  tavik::testing::setTimes(path, modified, modified);
  return path;
}

bool ownerMayWrite(const std::string& path) {
  // Tests only the owner-write bit of the permissions that status reports.
  return (fsys::status(path).permissions() & fsys::perms::owner_write) != fsys::perms::none;
}

void setPickers(ui::MainWindow& form, const QDate& date, const QTime& time) {
  // Both pickers are set directly, without a user's clicks; the window reads them when it saves.
  form.DateTimePicker_Date->setDate(date);
  form.DateTimePicker_Time->setTime(time);
}

// What the file name memo shows while nothing is open; tests compare against it after closing or
// after a failed open.
const QString kNoItemHint = QStringLiteral("no file opened - drag file here");
const QString kNaLine = QStringLiteral("Original value: n/a");

}  // namespace

// Each slot builds its own harness over a fresh temporary folder or in-memory file system, so no
// test sees another's files, settings or scripted answers.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithTheDefaultOptionsAndNoItem();
  void openingAFileShowsItsSourceDateAndSavingWritesThePickers();
  void aSourceDateOfZeroShowsNaAndKeepsThePickers();
  void aJpegWithoutExifStaysOpenSilentlyAndItsFileDatesCanBeSaved();
  void eachSelectedTargetDateRefusesTheItemButKeepsItOpen();
  void theFileNameSourceShowsTheDateInTheOpenedItemsName_data();
  void theFileNameSourceShowsTheDateInTheOpenedItemsName();
  void anUnreadableItemReturnsToNoItem();
  void saveOfAReadOnlyFileWithoutPermissionChangesNothing();
  void saveOfAReadOnlyFileWithPermissionRestoresTheProtection();
  void saveWithNothingOpenAsksToOpenFirst();
  void droppedItemsOpenInTurn();
  void enterSavesAndEscapeClosesTheItem();
  void closingAsksWhileRememberedDatesExist();
  void commandLinePathsOpenOnlyTheFirstItem();
  void commandLineSyntaxSwitchShowsTheSyntax();
};

void MainWindowTest::startsWithTheDefaultOptionsAndNoItem() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // OptionsStatusText is the bare option letters; the label adds a memory figure after three
  // spaces whose value varies from run to run, so only the label's start and unit are checked.
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: H UE"));
  const QLabel* statusLine = child<QLabel>(f, "Label_Options");
  QVERIFY(statusLine->text().startsWith(QStringLiteral("Options: H UE   Mem: ")));
  QVERIFY(statusLine->text().endsWith(QStringLiteral(" kB")) ||
          statusLine->text().endsWith(QStringLiteral(" MB")));
  const QTimer* statusTimer = child<QTimer>(f, "Timer1");
  QVERIFY(statusTimer->isActive());
  QCOMPARE(statusTimer->interval(), 500);

  // Every checkable action must be checked exactly when its object name is in this set, so a
  // checkable action added to the window without being listed here makes this test fail.
  const std::set<QString> expectChecked = {"OptChangeDate",
                                           "OptChangeTime",
                                           "OptHidden",
                                           "OptSource_Modified",
                                           "OptTarget_Source",
                                           "OptTarget_Modified",
                                           "OptUndo",
                                           "OptErrDetails",
                                           "OptFtConversion_DEFAULT",
                                           "OptMainTime",
                                           "OptLang_DEFAULT",
                                           "OptExifOffsets",
                                           "OptPreview"};
  // findChildren also reaches actions inside submenus, so the whole menu tree is covered.
  for (const QAction* item : f.findChildren<QAction*>()) {
    if (!item->isCheckable()) continue;
    QVERIFY2(item->isChecked() == (expectChecked.count(item->objectName()) > 0),
             qPrintable(item->objectName()));
  }
  // Captions of the time items carry "(disabled)" while their option is off; the status test shows
  // them without it once switched on.
  QCOMPARE(f.OptFtConversion_DEFAULT->text(),
           QStringLiteral("- System default (SystemTimeToTzSpecificLocalTime)"));
  QCOMPARE(f.OptOriginalTime->text(), QStringLiteral("- based on original file date (disabled)"));
  QCOMPARE(f.OptIncreaseTime->text(),
           QStringLiteral("- increase timestamp per file (disabled)..."));
  QVERIFY(f.CheckBox_Date->isChecked() && f.CheckBox_Time->isChecked());

  QCOMPARE(f.ComboBox_Source->currentText(), QStringLiteral("Modified"));
  QCOMPARE(f.ComboBox_Source->count(), 12);
  QCOMPARE(f.ComboBox_Target->currentText(), QStringLiteral("Same as source date"));
  // Entry 7 of the target list is the one shown when no single entry describes the chosen targets.
  QCOMPARE(f.ComboBox_Target->itemText(7), QStringLiteral("various (see options menu)"));

  QCOMPARE(f.Memo_Filename->toPlainText(), kNoItemHint);
  QVERIFY(f.Label_CurrentFiletime->text().isEmpty());
  // With nothing open, saving, refreshing and closing the item are all unavailable, while
  // remembering dates needs no open item.
  for (const QPushButton* b : {f.Button_SaveDate, f.Button_Refresh, f.Button_Cancel}) {
    QVERIFY(!b->isEnabled());
  }
  QVERIFY(!f.SaveDate->isEnabled());
  QVERIFY(!f.ToolsUndo->isEnabled());
  QVERIFY(f.RememberDates->isEnabled() && f.RememberDatesRecursive->isEnabled());
  QVERIFY(!f.SaveDates->isEnabled() && !f.ExportRemDatesCSV->isEnabled() &&
          !f.ForgetDates->isEnabled());
  QCOMPARE(f.DateTimePicker_Date->date(), QDate::currentDate());

  QCOMPARE(f.windowTitle(), QStringLiteral("Chronwick"));
  // No maximize button and, once shown, equal minimum and maximum sizes: the window keeps a fixed
  // size.
  QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
  f.show();
  QCOMPARE(f.minimumSize(), f.maximumSize());
  // Start-up must show no message at all, even though the default settings file does not exist
  // yet.
  QVERIFY(h.dialogs.shown().isEmpty());
}

void MainWindowTest::openingAFileShowsItsSourceDateAndSavingWritesThePickers() {
  tavik::testing::TempDir dir;
  // The shown times assume a local zone two hours ahead of UTC in summer and one in winter:
  // 10:20:30 UTC in June shows as 12:20:30 here.
  const std::string path = writeFileModifiedAt(dir, "a.txt", utc(2021, 6, 15, 10, 20, 30));
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  f.OpenFileDateNow(QString::fromStdString(path));
  QVERIFY(f.FileOpened() && !f.DirOpened());
  QCOMPARE(f.Memo_Filename->toPlainText(), QString::fromStdString(path));
  // The default source is Modified, so the label and both pickers take the file's modified date in
  // local time.
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 15.06.2021 12:20:30"));
  QCOMPARE(f.DateTimePicker_Date->date(), QDate(2021, 6, 15));
  QCOMPARE(f.DateTimePicker_Time->time(), QTime(12, 20, 30));
  QVERIFY(f.Button_SaveDate->isEnabled() && f.SaveDate->isEnabled() &&
          f.Button_Refresh->isEnabled() && f.Button_Cancel->isEnabled());

  // The pickers are local time, so 02.01.2020 03:04:05 is written and read back unchanged; the
  // label is reloaded after saving.
  setPickers(f, QDate(2020, 1, 2), QTime(3, 4, 5));
  f.Button_SaveDate->click();
  QCOMPARE(shownModified(path), QStringLiteral("02.01.2020 03:04:05"));
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 02.01.2020 03:04:05"));
  // Each save records an undo step, which enables the undo item.
  QVERIFY(f.ToolsUndo->isEnabled());
  QVERIFY(h.dialogs.shown().isEmpty());

  // Only the date is applied while "Change time:" is off.
  f.CheckBox_Time->click();
  QVERIFY(!f.DateTimePicker_Time->isEnabled());
  setPickers(f, QDate(2019, 5, 6), QTime(7, 8, 9));
  f.SaveDate->trigger();
  // The date comes from the pickers while the time stays the 03:04:05 of the previous save; the
  // time picker's 07:08:09 is ignored.
  QCOMPARE(shownModified(path), QStringLiteral("06.05.2019 03:04:05"));

  // Closing the item clears the display and the save actions, yet OpenedPath still returns the
  // last path.
  f.Button_CancelClick();
  QVERIFY(!f.FileOpened());
  QCOMPARE(f.Memo_Filename->toPlainText(), kNoItemHint);
  QVERIFY(f.Label_CurrentFiletime->text().isEmpty());
  QVERIFY(!f.Button_SaveDate->isEnabled() && !f.SaveDate->isEnabled());
  QCOMPARE(f.OpenedPath(), QString::fromStdString(path));
}

void MainWindowTest::aSourceDateOfZeroShowsNaAndKeepsThePickers() {
  platform::MemoryFileSystem fs;
  // 30.12.1899 00:00 in Berlin, which kept CET then: the date-time value 0.
  const platform::TimeStamp zero = utc(1899, 12, 29, 23, 0, 0);
  // All three stamps get the same instant, so the default Modified source reads it whatever order
  // addFile takes them in.
  fs.addFile("/m/zero.txt", {'x'}, {zero, zero, zero});
  MainWindowHarness h(fs, "/m/Tavik.ini");
  ui::MainWindow& f = h.form();
  // The pickers are set beforehand to show that a source date of 0 leaves them as they were.
  setPickers(f, QDate(2011, 11, 11), QTime(11, 11, 11));

  f.OpenFileDateNow(QStringLiteral("/m/zero.txt"));
  QCOMPARE(f.Label_CurrentFiletime->text(), kNaLine);
  // The item counts as open, but its date is not known, which is what the n/a line reflects.
  QVERIFY(f.FileOpened() && !f.ItemDateKnown());
  QCOMPARE(f.DateTimePicker_Date->date(), QDate(2011, 11, 11));
  QCOMPARE(f.DateTimePicker_Time->time(), QTime(11, 11, 11));
  QVERIFY(h.dialogs.shown().isEmpty());
}

void MainWindowTest::aJpegWithoutExifStaysOpenSilentlyAndItsFileDatesCanBeSaved() {
  tavik::testing::TempDir dir;
  const std::string path =
      writeFileModifiedAt(dir, "plain.jpg", utc(2021, 6, 15, 10, 20, 30), kJpegWithoutExif);
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // Choosing the source from the menu also moves the source list; the target list is then set to
  // Modified, so saving writes the file date and not the missing EXIF date.
  f.OptSource_EXIF_DateTimeOriginal->trigger();
  QCOMPARE(f.ComboBox_Source->currentText(), QStringLiteral("EXIF Date Time Original"));
  choose(f.ComboBox_Target, 2);  // "Modified"
  QVERIFY(h.engine.options.OptTarget_Modified && !h.engine.options.OptTarget_Source);

  f.OpenFileDateNow(QString::fromStdString(path));
  QVERIFY(f.FileOpened());
  // Without an EXIF section the source date is n/a and no message appears, unlike the error an
  // unreadable file brings.
  QCOMPARE(f.Label_CurrentFiletime->text(), kNaLine);
  QVERIFY(h.dialogs.shown().isEmpty());

  setPickers(f, QDate(2018, 3, 4), QTime(5, 6, 7));
  f.SaveDateNow();
  QCOMPARE(shownModified(path), QStringLiteral("04.03.2018 05:06:07"));
  // The bytes are compared whole: only the modified date changed and nothing was added to the
  // JPEG.
  QCOMPARE(tavik::testing::readWholeFile(path), kJpegWithoutExif);
  // The label shows the source, still the absent EXIF date, so it stays n/a after saving.
  QCOMPARE(f.Label_CurrentFiletime->text(), kNaLine);
  QVERIFY(h.dialogs.shown().isEmpty());
}

void MainWindowTest::eachSelectedTargetDateRefusesTheItemButKeepsItOpen() {
  tavik::testing::TempDir dir;
  const std::string path = writeFileModifiedAt(dir, "a.txt", utc(2021, 6, 15, 10, 20, 30));
  const std::string folder = dir.makeDir("folder");
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // The source is set before anything is opened, so each open below meets it.
  f.OptSource_EachTarget->trigger();

  const QString message = QStringLiteral(
      "Unspecified source date.\nWhen editing a single file or directory, you must always "
      "specify a single source date.\nPlease select a source date option different from "
      "\"Each selected target date\"!");
  // Opening warns once yet keeps the item open with saving enabled; there is no single source date
  // to show.
  f.OpenFileDateNow(QString::fromStdString(path));
  QCOMPARE(h.dialogs.messages(), QStringList{message});
  QVERIFY(f.FileOpened() && f.Button_SaveDate->isEnabled());
  QCOMPARE(f.Label_CurrentFiletime->text(), kNaLine);

  f.OpenDirDateNow(QString::fromStdString(folder));
  // The directory open repeats the same warning, so two messages have been recorded by now.
  QCOMPARE(h.dialogs.messages(), (QStringList{message, message}));
  QVERIFY(f.DirOpened());
  // Messages carry the title Tavik, not the window title Chronwick.
  QCOMPARE(h.dialogs.shown().last().title, QStringLiteral("Tavik"));
}

void MainWindowTest::anUnreadableItemReturnsToNoItem() {
  platform::MemoryFileSystem fs;
  // Both items exist in memory but fail on opening, which reaches the window's error paths without
  // touching disk permissions.
  fs.addFile("/m/locked.txt", {'x'});
  fs.addDirectory("/m/locked");
  fs.failOpen("/m/locked.txt");
  fs.failOpen("/m/locked");
  MainWindowHarness h(fs, "/m/Tavik.ini");
  ui::MainWindow& f = h.form();

  f.OpenFileDateNow(QStringLiteral("/m/locked.txt"));
  QCOMPARE(h.dialogs.messages(),
           QStringList{QStringLiteral(
               "An unexpected error occured when opening the file.\nMaybe the file is running or "
               "in use by another program. Please close the file or program and try again.")});
  // After the failure the window returns to having nothing open, with the hint and disabled
  // buttons.
  QVERIFY(!f.FileOpened() && !f.DirOpened());
  QCOMPARE(f.Memo_Filename->toPlainText(), kNoItemHint);
  QVERIFY(!f.Button_SaveDate->isEnabled() && !f.Button_Cancel->isEnabled());

  // Cleared so the next comparison sees only the directory's message.
  h.dialogs.clear();
  f.OpenDirDateNow(QStringLiteral("/m/locked"));
  QCOMPARE(h.dialogs.messages(),
           QStringList{QStringLiteral(
               "An unexpected error occured when opening the directory. Maybe the directory or "
               "its date are not accessible at this time.")});
  QVERIFY(!f.DirOpened());
  // After a failed directory open the memo is empty, not the hint shown after a failed file open.
  QVERIFY(f.Memo_Filename->toPlainText().isEmpty());
}

void MainWindowTest::saveOfAReadOnlyFileWithoutPermissionChangesNothing() {
  tavik::testing::TempDir dir;
  const std::string path = writeFileModifiedAt(dir, "ro.txt", utc(2021, 6, 15, 10, 20, 30));
  // Owner and group may read, nobody may write; the option for write-protected files is off by
  // default.
  fsys::permissions(path, fsys::perms::owner_read | fsys::perms::group_read);
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  f.OpenFileDateNow(QString::fromStdString(path));
  setPickers(f, QDate(2000, 1, 1), QTime(0, 0, 0));
  f.SaveDateNow();
  // Two messages in this order: first the request to enable the option, then the general save
  // failure.
  QCOMPARE(h.dialogs.messages(),
           (QStringList{QStringLiteral("The file is write protected. Please enable the option "
                                       "\"Process write-protected files\" in the Options menu "
                                       "and try again!"),
                        QStringLiteral("Cannot save the file. Please make sure the medium is not "
                                       "write-protected (e.g. CD-ROM?) !")}));
  // The permissions and the date are untouched; the label falls back to n/a although the file
  // stays open.
  QCOMPARE(fsys::status(path).permissions(), fsys::perms::owner_read | fsys::perms::group_read);
  QCOMPARE(shownModified(path), QStringLiteral("15.06.2021 12:20:30"));
  QCOMPARE(f.Label_CurrentFiletime->text(), kNaLine);
  QVERIFY(f.FileOpened());
}

void MainWindowTest::saveOfAReadOnlyFileWithPermissionRestoresTheProtection() {
  tavik::testing::TempDir dir;
  const std::string path = writeFileModifiedAt(dir, "ro.txt", utc(2021, 6, 15, 10, 20, 30));
  fsys::permissions(path, fsys::perms::owner_read);
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // With this option the window may lift the protection for the write.
  f.OptWriteProtected->trigger();
  QVERIFY(h.engine.options.OptWriteProtected);

  f.OpenFileDateNow(QString::fromStdString(path));
  setPickers(f, QDate(2000, 1, 1), QTime(0, 0, 0));
  f.SaveDateNow();
  QVERIFY(h.dialogs.shown().isEmpty());
  QCOMPARE(shownModified(path), QStringLiteral("01.01.2000 00:00:00"));
  // The owner-write bit is off again after saving, so the protection was put back after the date
  // was written.
  QVERIFY(!ownerMayWrite(path));
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 01.01.2000 00:00:00"));
}

void MainWindowTest::saveWithNothingOpenAsksToOpenFirst() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  // With nothing open, saving shows one message and does nothing else.
  h.form().SaveDateNow();
  QCOMPARE(h.dialogs.messages(),
           QStringList{QStringLiteral("Please open a file or directory first.")});
}

void MainWindowTest::droppedItemsOpenInTurn() {
  tavik::testing::TempDir dir;
  const std::string first = writeFileModifiedAt(dir, "1.txt", utc(2001, 1, 1, 11, 0, 0));
  const std::string folder = dir.makeDir("folder");
  tavik::testing::setTimes(folder, utc(2002, 2, 2, 11, 0, 0), utc(2002, 2, 2, 11, 0, 0));
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  QMimeData data;
  // One file and one folder in a single drag, the folder last.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                QUrl::fromLocalFile(QString::fromStdString(folder))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent straight to the window; it must accept the drag enter or no drop would follow.
  QCoreApplication::sendEvent(&f, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The items open in turn, so the later one, the folder, is what stays open.
  QCoreApplication::sendEvent(&f, &drop);
  QVERIFY(f.DirOpened());
  QCOMPARE(f.OpenedPath(), QString::fromStdString(folder));
  // The folder's modified date, 11:00 UTC in February, shows as 12:00 local time.
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 02.02.2002 12:00:00"));
  QVERIFY(h.dialogs.shown().isEmpty());

  // A path that does not exist gives one message and leaves the folder open.
  f.FormDropFiles({QString::fromStdString(dir / "gone.txt")});
  QCOMPARE(h.dialogs.messages(), QStringList{QStringLiteral("The file could not be opened.")});
  QCOMPARE(f.OpenedPath(), QString::fromStdString(folder));
}

void MainWindowTest::enterSavesAndEscapeClosesTheItem() {
  tavik::testing::TempDir dir;
  const std::string path = writeFileModifiedAt(dir, "a.txt", utc(2021, 6, 15, 10, 20, 30));
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  f.OpenFileDateNow(QString::fromStdString(path));
  setPickers(f, QDate(2010, 10, 10), QTime(10, 10, 10));

  // Return pressed in a drop-down list still saves, so the key reaches the window's save from any
  // control.
  QTest::keyClick(f.ComboBox_Source, Qt::Key_Return);
  QCOMPARE(shownModified(path), QStringLiteral("10.10.2010 10:10:10"));
  // Escape closes the item instead of only closing the list.
  QTest::keyClick(f.ComboBox_Target, Qt::Key_Escape);
  QVERIFY(!f.FileOpened());
  QVERIFY(h.dialogs.shown().isEmpty());
}

void MainWindowTest::closingAsksWhileRememberedDatesExist() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // With no remembered dates, closing asks nothing and is allowed.
  QVERIFY(f.FormClose());
  QVERIFY(h.dialogs.shown().isEmpty());

  // The list is given a value and the forget item is enabled as after remembering dates, without
  // running a remember.
  h.engine.RememberList.emplace();
  f.ForgetDates->setEnabled(true);
  // The scripted Cancel makes the window refuse to close.
  h.dialogs.answerMessage(Reply::CancelOrNo);
  QVERIFY(!f.close());
  QCOMPARE(h.dialogs.shown().size(), 1);
  const auto& question = h.dialogs.shown().first();
  QCOMPARE(question.messageKind, ui::MessageKind::Warning);
  QCOMPARE(question.buttons, ui::Buttons::OkCancel);
  QCOMPARE(question.text, QStringLiteral("This will remove all remembered dates from memory.\n "
                                         "Afterwards, these dates cannot be written back to "
                                         "their files anymore."));
  // Refusing to close keeps the remembered dates.
  QVERIFY(h.engine.RememberList.has_value());
  h.dialogs.answerMessage(Reply::OkOrYes);
  // With OK the window may close.
  QVERIFY(f.close());
}

void MainWindowTest::commandLinePathsOpenOnlyTheFirstItem() {
  tavik::testing::TempDir dir;
  const std::string file = writeFileModifiedAt(dir, "a.txt", utc(2021, 6, 15, 10, 20, 30));
  const std::string folder = dir.makeDir("folder");
  platform::DiskFileSystem fs;
  {
    MainWindowHarness h(fs, dir / "Tavik.ini");
    // The folder comes first, so it opens and the file after it is ignored.
    h.form().EvaluateCommandLine(engine::ParseCommandLine({folder, file}), QStringLiteral("tavik"));
    QVERIFY(h.form().DirOpened());
    QCOMPARE(h.form().OpenedPath(), QString::fromStdString(folder));
  }
  {
    MainWindowHarness h(fs, dir / "Tavik.ini");
    // A path that does not exist opens nothing and shows no message.
    h.form().EvaluateCommandLine(engine::ParseCommandLine({dir / "nothing"}),
                                 QStringLiteral("tavik"));
    QVERIFY(!h.form().FileOpened() && !h.form().DirOpened());
    QVERIFY(h.dialogs.shown().isEmpty());
  }
}

void MainWindowTest::commandLineSyntaxSwitchShowsTheSyntax() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  h.form().OptLang_DEClick();
  h.form().EvaluateCommandLine(engine::ParseCommandLine({"/?"}), QStringLiteral("tavik"));
  QCOMPARE(h.dialogs.messages().size(), 1);
  // Only the start of the syntax text is checked; the rest lists the other switches.
  QVERIFY(h.dialogs.messages().first().startsWith(
      QStringLiteral("Syntax:\n\n\"tavik <filename>\" opens a file or directory for editing\n")));
  QCOMPARE(h.dialogs.shown().first().title, QStringLiteral("Tavik"));
}

void MainWindowTest::theFileNameSourceShowsTheDateInTheOpenedItemsName_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("isDir");
  QTest::addColumn<QString>("line");
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QTime>("time");
  // The pickers start at 11.11.2011 11:11:11; a name without a time leaves the time picker.
  QTest::newRow("date and time") << "IMG_20170405_101010.jpg" << false
                                 << "Original value: 05.04.2017 10:10:10" << QDate(2017, 4, 5)
                                 << QTime(10, 10, 10);
  // A name with only a date gives a label without a time part and leaves the time picker as it
  // was.
  QTest::newRow("date alone") << "IMG-20170406-WA0001.jpg" << false << "Original value: 06.04.2017"
                              << QDate(2017, 4, 6) << QTime(11, 11, 11);
  // Folder names are read the same way as file names.
  QTest::newRow("directory") << "2016-05-01 Trip" << true << "Original value: 01.05.2016"
                             << QDate(2016, 5, 1) << QTime(11, 11, 11);
  // A name without a date gives n/a and leaves both pickers untouched.
  QTest::newRow("no date") << "notes.txt" << false << "Original value: n/a" << QDate(2011, 11, 11)
                           << QTime(11, 11, 11);
}

void MainWindowTest::theFileNameSourceShowsTheDateInTheOpenedItemsName() {
  QFETCH(QString, name);
  QFETCH(bool, isDir);
  QFETCH(QString, line);
  QFETCH(QDate, date);
  QFETCH(QTime, time);
  tavik::testing::TempDir dir;
  const std::string path =
      isDir ? dir.makeDir(name.toStdString())
            : writeFileModifiedAt(dir, name.toStdString(), utc(2021, 6, 15, 10, 20, 30));
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  if (isDir) {
    f.OpenDirDateNow(QString::fromStdString(path));
  } else {
    f.OpenFileDateNow(QString::fromStdString(path));
  }
  // Reset after opening, since opening with the Modified source already moved the pickers to the
  // item's own date.
  setPickers(f, QDate(2011, 11, 11), QTime(11, 11, 11));

  choose(f.ComboBox_Source, 6);  // "File name": the open item shows its name's date at once
  QCOMPARE(f.ComboBox_Source->currentText(), QStringLiteral("File name"));
  QCOMPARE(f.Label_CurrentFiletime->text(), line);
  QCOMPARE(f.DateTimePicker_Date->date(), date);
  QCOMPARE(f.DateTimePicker_Time->time(), time);
  // Switching the source keeps the same kind of item open.
  QVERIFY(f.FileOpened() != isDir && f.DirOpened() == isDir);
  QVERIFY(h.dialogs.shown().isEmpty());
}

int runMainWindowTests(int argc, char** argv) {
  // qExec returns the number of failed test functions, which main adds up across the test classes.
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
