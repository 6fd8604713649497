// The Options menu, the Edit menu's option items, the check boxes and the drop-down lists as
// views of the option set, with the status line's letters.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <optional>

#include "MainWindowHarness.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"
#include "ui/ProgressWindow.h"

using namespace tavik;
using Reply = tavik::ui::ScriptedDialogService::Reply;
using tavik::ui::testing::child;
using tavik::ui::testing::choose;
using tavik::ui::testing::MainWindowHarness;
using tavik::ui::testing::utc;

namespace {

// The six per-kind target actions; Created and Modified come first, as in the first two places of
// the KindFlags values the tests compare.
std::vector<QAction*> targetItems(const ui::MainWindow& f) {
  return {f.OptTarget_Created,
          f.OptTarget_Modified,
          f.OptTarget_Access,
          f.OptTarget_EXIF_DateTime,
          f.OptTarget_EXIF_DateTimeOriginal,
          f.OptTarget_EXIF_DateTimeDigitized};
}

// Object names of the checked target actions joined by commas; count(',') + 1 gives the number
// checked, though an empty result also counts as one.
QString checkedTargets(const ui::MainWindow& f) {
  QStringList names;
  for (const QAction* item : targetItems(f)) {
    if (item->isChecked()) names << item->objectName();
  }
  return names.join(u',');
}

// Stands in for the increase-time dialog: stores new amounts while it runs modally.
class AmountsDialog : public QDialog {
 public:
  // The dialog holds a reference to the option set, so it must not outlive the harness it came
  // from.
  AmountsDialog(engine::OptionSet& options, engine::IncreaseAmounts amounts)
      : m_options(options), m_amounts(amounts) {}
  int exec() override {
    // A zero-delay timer fires only once the modal loop of QDialog::exec is running, so the
    // amounts are stored and accept ends that loop with Accepted.
    QTimer::singleShot(0, this, [this] {
      m_options.SetIncreaseAmounts(m_amounts.Seconds, m_amounts.Minutes, m_amounts.Hours,
                                   m_amounts.Days, m_amounts.Years);
      accept();
    });
    return QDialog::exec();
  }

 private:
  engine::OptionSet& m_options;
  engine::IncreaseAmounts m_amounts;
};

// Counts the language changes a window is told about.
class LanguageProbe : public QWidget {
 public:
  int changes = 0;

 protected:
  void changeEvent(QEvent* event) override {
    // Every event is still passed on to QWidget, so the probe behaves as a plain widget apart from
    // counting.
    if (event->type() == QEvent::LanguageChange) ++changes;
    QWidget::changeEvent(event);
  }
};

}  // namespace

// Each slot builds its own harness, so options changed in one test never reach the next.
class OptionsMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void theOnlyTargetStaysAndSelectAllTwiceEndsWithModified();
  void sameAsSourceDisablesTheTargetsAndFollowsTheSource();
  void eachSelectedTargetDateDisablesTheSourcesAndReturnsToModified();
  void targetListChoicesFollowTheirRules();
  void switchingTheSourceReloadsTheOpenItem();
  void switchingUndoOffAsksWhetherToClearTheSteps();
  void statusLettersAndCaptionsFollowTheItems();
  void increaseCaptionFollowsTheDialogsAmounts();
  void checkBoxesAndChangeItemsMirrorEachOther();
  void conversionItemsChooseTheAlgorithm();
  void loadedSettingsWithTwoSourcesShowOneSourceEntry();
  void theFileNameIsASourceButNeverATarget();
  void everyItemSourceIsASourceButNeverATarget_data();
  void everyItemSourceIsASourceButNeverATarget();
  void theSidecarTargetStandsBesideTheKinds();
  void theNamePatternItemAsksForAPatternWithoutProblems();
  void theZoneOfPhotosIsAskedForAndChecked();
  void aSetRunWithTheFileNameSourceCountsNamesWithoutADate();
  void aboutAndLanguageChangesReachTheOtherWindows();
};

void OptionsMenuTest::theOnlyTargetStaysAndSelectAllTwiceEndsWithModified() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // Turning off Same as source leaves Modified as the single target, shown at entry 2 of the
  // target list.
  f.OptTarget_Source->trigger();
  QVERIFY(!h.engine.options.OptTarget_Source);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 2);

  // Triggering the only checked target does not uncheck it: at least one target kind stays.
  f.OptTarget_Modified->trigger();
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_Modified"));
  QVERIFY(h.engine.options.OptTarget_Modified);

  // Selecting all checks the six kinds and the EXIF group, and the list shows entry 7 since no
  // single entry fits.
  f.OptTarget_SelectAll->trigger();
  QCOMPARE(checkedTargets(f).count(u',') + 1, 6);
  QVERIFY(f.OptTarget_SelectAll->isChecked() && f.OptTarget_EXIF->isChecked());
  QCOMPARE(f.ComboBox_Target->currentIndex(), 7);
  QCOMPARE(h.engine.options.TargetSet(), (engine::KindFlags{true, true, true, true, true, true}));

  // A second select-all returns to Modified alone, not to the set checked before the first one.
  f.OptTarget_SelectAll->trigger();
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_Modified"));
  QVERIFY(!f.OptTarget_SelectAll->isChecked() && !f.OptTarget_EXIF->isChecked());
  QCOMPARE(f.ComboBox_Target->currentIndex(), 2);
}

void OptionsMenuTest::sameAsSourceDisablesTheTargetsAndFollowsTheSource() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // While Same as source is on, the per-kind target items and select-all are disabled.
  for (const QAction* item : {f.OptTarget_Created, f.OptTarget_Modified, f.OptTarget_Access,
                              f.OptTarget_EXIF, f.OptTarget_SelectAll}) {
    QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
  }

  // The target follows the source: Created alone, and entry 0 in both lists, which is Created in
  // the source list and Same as source in the target list.
  f.OptSource_Created->trigger();
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_Created"));
  QCOMPARE(h.engine.options.TargetSet(),
           (engine::KindFlags{true, false, false, false, false, false}));
  QVERIFY(!f.OptSource_Modified->isChecked());
  QCOMPARE(f.ComboBox_Source->currentIndex(), 0);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 0);

  // An EXIF source checks the EXIF submenu item and moves the following target to the same EXIF
  // kind.
  f.OptSource_EXIF_DateTimeDigitized->trigger();
  QVERIFY(f.OptSource_EXIF->isChecked() && !f.OptSource_Created->isChecked());
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_EXIF_DateTimeDigitized"));
  QVERIFY(f.OptTarget_EXIF->isChecked());
}

void OptionsMenuTest::eachSelectedTargetDateDisablesTheSourcesAndReturnsToModified() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // Access is chosen first to show that each-target replaces it.
  f.OptSource_Access->trigger();

  choose(f.ComboBox_Source, 11);  // "Each selected target date"
  QVERIFY(h.engine.options.OptSource_EachTarget && !h.engine.options.OptTarget_Source);
  QVERIFY(!h.engine.options.OptSource_Access);
  // With each target date as source, every single source and Same as source are disabled, while
  // per-kind targets become usable.
  for (const QAction* item : {f.OptSource_Created, f.OptSource_Modified, f.OptSource_Access,
                              f.OptSource_EXIF, f.OptTarget_Source}) {
    QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
  }
  QVERIFY(f.OptTarget_Created->isEnabled());

  // Triggering it again turns it off and restores Modified with Same as source, not the Access
  // chosen earlier.
  f.OptSource_EachTarget->trigger();
  const engine::OptionSet& o = h.engine.options;
  QVERIFY(!o.OptSource_EachTarget && o.OptSource_Modified && !o.OptSource_Access);
  QVERIFY(o.OptTarget_Source && o.OptTarget_Modified && !o.OptTarget_Access);
  QVERIFY(f.OptSource_Created->isEnabled() && f.OptTarget_Source->isEnabled());
  QCOMPARE(f.ComboBox_Source->currentIndex(), 1);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 0);

  // A source chosen in the list while each target date is the source replaces it.
  f.OptSource_EachTarget->trigger();
  choose(f.ComboBox_Source, 0);
  QVERIFY(!o.OptSource_EachTarget && o.OptSource_Created);
  QCOMPARE(f.ComboBox_Source->currentIndex(), 0);
}

void OptionsMenuTest::targetListChoicesFollowTheirRules() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  const engine::OptionSet& o = h.engine.options;

  // Entry 4 is a single target kind and turns Same as source off.
  choose(f.ComboBox_Target, 4);  // "EXIF Date Time"
  QVERIFY(!o.OptTarget_Source);
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_EXIF_DateTime"));
  QVERIFY(f.OptTarget_EXIF->isChecked());

  // "various" with "Same as source date" off changes nothing and the list returns.
  choose(f.ComboBox_Target, 7);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 4);
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_EXIF_DateTime"));

  choose(f.ComboBox_Target, 0);
  // Entry 0 makes the target follow the source again, which is still Modified.
  QVERIFY(o.OptTarget_Source && o.OptTarget_Modified && !o.OptTarget_EXIF_DateTime);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 0);

  // "various" with "Same as source date" on switches it off; the single target shows.
  choose(f.ComboBox_Target, 7);
  QVERIFY(!o.OptTarget_Source);
  // The single target is Modified again, shown at entry 2.
  QCOMPARE(f.ComboBox_Target->currentIndex(), 2);
}

void OptionsMenuTest::switchingTheSourceReloadsTheOpenItem() {
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("a.txt", {'x'});
  // Modified is 2001 in winter and access is 2005 in May, so the shown hours differ by the summer
  // offset.
  tavik::testing::setTimes(path, utc(2001, 1, 1, 11, 0, 0), utc(2005, 5, 5, 11, 0, 0));
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  f.OpenFileDateNow(QString::fromStdString(path));
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 01.01.2001 12:00:00"));
  // Switching the source reloads the open item: label and pickers take the access date, and the
  // following target moves to Access too.
  choose(f.ComboBox_Source, 2);  // "Last access"
  QVERIFY(h.engine.options.OptSource_Access && h.engine.options.OptTarget_Access);
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 05.05.2005 13:00:00"));
  QCOMPARE(f.DateTimePicker_Date->date(), QDate(2005, 5, 5));
}

void OptionsMenuTest::switchingUndoOffAsksWhetherToClearTheSteps() {
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("a.txt", {'x'});
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  f.OpenFileDateNow(QString::fromStdString(path));
  // Saving with the pickers' start values records an undo step.
  f.SaveDateNow();
  QVERIFY(f.ToolsUndo->isEnabled());

  // Answering No keeps the recorded steps although undo is now off.
  h.dialogs.answerMessage(Reply::CancelOrNo);
  f.OptUndo->trigger();
  QCOMPARE(h.dialogs.shown().size(), 1);
  QCOMPARE(h.dialogs.shown().first().text,
           QStringLiteral("Undo has been disabled. Shall the current undo buffer be cleared as "
                          "well?"));
  QCOMPARE(h.dialogs.shown().first().buttons, ui::Buttons::YesNo);
  QVERIFY(!f.OptUndo->isChecked() && !h.engine.options.OptUndo);
  QVERIFY(h.engine.undo.UndoAvailable() && f.ToolsUndo->isEnabled());
  // The U letter is gone from the status with undo off.
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: H E"));

  f.OptUndo->trigger();  // switching on asks nothing
  QCOMPARE(h.dialogs.shown().size(), 1);
  // Switching off again with Yes clears the steps and disables the undo item.
  h.dialogs.answerMessage(Reply::OkOrYes);
  f.OptUndo->trigger();
  QCOMPARE(h.dialogs.shown().size(), 2);
  QVERIFY(!h.engine.undo.UndoAvailable() && !f.ToolsUndo->isEnabled());
}

void OptionsMenuTest::statusLettersAndCaptionsFollowTheItems() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // Saving settings on exit adds Q to the status.
  f.OptSaveSettings->trigger();
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: H UE Q"));
  QVERIFY(child<QLabel>(f, "Label_Options")
              ->text()
              .startsWith(QStringLiteral("Options: H UE Q   Mem: ")));

  f.OptOriginalTime->trigger();
  // Original time and main time form a pair: exactly one of them is checked.
  QVERIFY(f.OptOriginalTime->isChecked() && !f.OptMainTime->isChecked());
  QVERIFY(h.engine.options.OptOriginalTime);
  QCOMPARE(f.OptOriginalTime->text(), QStringLiteral("- based on original file date"));
  QCOMPARE(f.OptMainTime->text(), QStringLiteral("- based on main window date (disabled)"));
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: T H UE Q"));
  // The letter hides what it does; the status line says it in words too.
  QVERIFY(
      child<QLabel>(f, "Label_Options")->text().endsWith(QStringLiteral("\neach file's own date")));

  f.OptOriginalTime->trigger();  // clicking the checked one swaps back as well
  QVERIFY(!h.engine.options.OptOriginalTime && f.OptMainTime->isChecked());
  QCOMPARE(f.OptMainTime->text(), QStringLiteral("- based on main window date"));

  f.OptNewestSubdir->trigger();
  QVERIFY(h.engine.options.OptLatestSubdir);
  QCOMPARE(f.OptNewestSubdir->text(),
           QStringLiteral("- also consider subdirs when looking for newest/oldest file"));

  // Hidden goes off, the others go on and save-settings goes off again after being set above, so Q
  // is gone from "YWC UEL DFB".
  for (QAction* item :
       {f.OptHidden, f.OptSystem, f.OptWriteProtected, f.OptSetDirCreateTime, f.OptLogDetails,
        f.OptToolsSetDirTime, f.OptFilesFirst, f.OptBreadthFirst, f.OptSaveSettings}) {
    item->trigger();
  }
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: YWC UEL DFB"));
  const engine::OptionSet& o = h.engine.options;
  QVERIFY(!o.OptHidden && o.OptSystem && o.OptWriteProtected && o.OptSetDirCreateTime &&
          o.OptLogDetails && o.OptToolsSetDirTime && o.OptFilesFirst && o.OptBreadthFirst);
}

void OptionsMenuTest::increaseCaptionFollowsTheDialogsAmounts() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // Only the days are nonzero, so the caption shows -1d and zeros elsewhere.
  AmountsDialog minusOneDay(h.engine.options, {0, 0, 0, -1, 0});
  // The increase dialog sits in the second companion place; the others are left empty.
  f.setCompanionWindows({nullptr, &minusOneDay, nullptr});
  f.OptIncreaseTime->trigger();
  QVERIFY(f.OptIncreaseTime->isChecked());
  QCOMPARE(f.OptIncreaseTime->text(),
           QStringLiteral("- increase timestamp (0a -1d 0h 0m 0s per file)..."));
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: I H UE"));
  QVERIFY(child<QLabel>(f, "Label_Options")->text().endsWith(QStringLiteral("\n-1 d per file")));

  // All-zero amounts leave the increase item unchecked with its disabled caption.
  AmountsDialog none(h.engine.options, {});
  f.setCompanionWindows({nullptr, &none, nullptr});
  f.OptIncreaseTime->trigger();
  QVERIFY(!f.OptIncreaseTime->isChecked());
  QCOMPARE(f.OptIncreaseTime->text(),
           QStringLiteral("- increase timestamp per file (disabled)..."));
}

void OptionsMenuTest::checkBoxesAndChangeItemsMirrorEachOther() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // The check box and the menu item share one option: changing either updates the other, the
  // option set and the picker's enabled state.
  f.CheckBox_Date->click();
  QVERIFY(!f.OptChangeDate->isChecked() && !h.engine.options.OptDate);
  QVERIFY(!f.DateTimePicker_Date->isEnabled());

  f.OptChangeTime->trigger();
  QVERIFY(!f.CheckBox_Time->isChecked() && !h.engine.options.OptTime);
  QVERIFY(!f.DateTimePicker_Time->isEnabled());

  f.OptChangeDate->trigger();
  QVERIFY(f.CheckBox_Date->isChecked() && h.engine.options.OptDate);
  QVERIFY(f.DateTimePicker_Date->isEnabled());
}

void OptionsMenuTest::conversionItemsChooseTheAlgorithm() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // Choosing a conversion unchecks the default, and the stored and active conversion names are the
  // same.
  f.OptFtConversion_FileTimeToLocalFileTime->trigger();
  QVERIFY(!f.OptFtConversion_DEFAULT->isChecked());
  QCOMPARE(h.engine.options.OptFtConversion(), std::string("FileTimeToLocalFileTime"));
  QCOMPARE(h.engine.options.ActiveConversion(), std::string("FileTimeToLocalFileTime"));

  f.OptFtConversion_DEFAULT->trigger();
  QVERIFY(!f.OptFtConversion_FileTimeToLocalFileTime->isChecked());
  QCOMPARE(h.engine.options.OptFtConversion(), std::string("default"));
  // The default stores "default" while the active conversion is the system's, named in the default
  // item's caption.
  QCOMPARE(h.engine.options.ActiveConversion(), std::string("SystemTimeToTzSpecificLocalTime"));
}

void OptionsMenuTest::loadedSettingsWithTwoSourcesShowOneSourceEntry() {
  tavik::testing::TempDir dir;
  // Two sources are on in this file, which the menus cannot show at once.
  const std::string text =
      "[Tavik Settings]\r\nVersion=1.5\r\nOptSource_Created=1\r\nOptSource_Modified=0\r\n"
      "OptSource_EXIF_DateTime=1\r\nOptTarget_Source=0\r\nOptTarget_Modified=1\r\n"
      "OptMainTime2=1\r\nOptFtConversion=Default\r\n";
  const std::string file = dir.writeFile("two.ini", {text.begin(), text.end()});
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // The scripted path answers the file dialog that loading opens.
  h.dialogs.answerPath(QString::fromStdString(file));
  f.LoadSettingsClick();
  QVERIFY(h.dialogs.messages().isEmpty());
  // The EXIF date source wins over Created and its group item is checked.
  QVERIFY(f.OptSource_EXIF_DateTime->isChecked() && f.OptSource_EXIF->isChecked());
  QVERIFY(!f.OptSource_Created->isChecked() && !f.OptSource_Modified->isChecked());
  QCOMPARE(f.ComboBox_Source->currentIndex(), 0);  // the first source of the option set
  QVERIFY(f.OptMainTime2->isChecked());
  QCOMPARE(f.OptMainTime2->text(), QStringLiteral("- if no file present, set main window date"));
  // An unknown conversion setting is the system's choice, as a missing one is: the menus show
  // what is in force, and the windows say nothing more about it.
  QVERIFY(f.OptFtConversion_DEFAULT->isChecked() &&
          !f.OptFtConversion_FileTimeToLocalFileTime->isChecked() &&
          !f.OptFtConversion_SystemTimeToTzSpecificLocalTime->isChecked());
  QCOMPARE(h.engine.options.ActiveConversion(), std::string(engine::DefaultConversion()));

  // The next commit brings the option set in line with the menus.
  f.OptHidden->trigger();
  // Created is dropped from the option set once the window commits its menu state.
  QVERIFY(!h.engine.options.OptSource_Created && h.engine.options.OptSource_EXIF_DateTime);
}

void OptionsMenuTest::aboutAndLanguageChangesReachTheOtherWindows() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  LanguageProbe about;
  QDialog increase;
  ui::ProgressWindow progress;
  // The places are the about window, the increase dialog and the progress window, in that order.
  f.setCompanionWindows({&about, &increase, &progress});

  f.About->trigger();
  // The About item shows the first companion window.
  QVERIFY(about.isVisible());
  f.OptLang_DE->trigger();
  // Switching to German sends the about window exactly one language change, and the progress
  // window's title is translated.
  QCOMPARE(about.changes, 1);
  QCOMPARE(progress.windowTitle(), QStringLiteral("Fortschritt..."));
  QVERIFY(f.OptLang_DE->isChecked() && !f.OptLang_DEFAULT->isChecked());
  // The option stores the locale name of the chosen language.
  QCOMPARE(h.engine.options.OptLanguage, std::string("de_DE"));
}

void OptionsMenuTest::theFileNameIsASourceButNeverATarget() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  const engine::OptionSet& o = h.engine.options;
  // Entry 6 is the file name source and entry 11 the last one, each target date.
  QCOMPARE(f.ComboBox_Source->itemText(6), QStringLiteral("File name"));
  QCOMPARE(f.ComboBox_Source->itemText(11), QStringLiteral("Each selected target date"));

  // The targets that followed the source stay; each item takes its own name's date.
  choose(f.ComboBox_Source, 6);
  // The name source also switches on each file's own date, since every item has its own name.
  QVERIFY(o.NameSource() && !o.OptSource_Modified && o.OptOriginalTime);
  QVERIFY(!o.OptTarget_Source && o.OptTarget_Modified);
  QVERIFY(f.OptSource_FileName->isChecked() && !f.OptSource_Modified->isChecked());
  QVERIFY(f.OptOriginalTime->isChecked() && !f.OptMainTime->isChecked());
  // Same as source, main time and original time are disabled while the name is the source.
  for (const QAction* item : {f.OptTarget_Source, f.OptMainTime, f.OptOriginalTime}) {
    QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
  }
  QCOMPARE(f.ComboBox_Target->currentIndex(), 2);  // "Modified"

  choose(f.ComboBox_Target, 0);  // "Same as source date" is refused
  QCOMPARE(h.dialogs.messages(),
           QStringList{QStringLiteral("The source date \"File name\" cannot be a target "
                                      "date.\nPlease choose the target dates in the Options "
                                      "menu.")});
  QVERIFY(!o.OptTarget_Source && o.OptTarget_Modified);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 2);

  choose(f.ComboBox_Target, 1);  // "Created"
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_Created"));
  QVERIFY(o.NameSource());

  // A file-date source ends the name source and re-enables the disabled items; the list shows
  // entry 2.
  f.OptSource_Access->trigger();
  QVERIFY(!o.NameSource() && o.OptSource_Access && !f.OptSource_FileName->isChecked());
  QVERIFY(f.OptTarget_Source->isEnabled() && f.OptMainTime->isEnabled());
  QCOMPARE(f.ComboBox_Source->currentIndex(), 2);

  f.OptSource_FileName->trigger();
  // Each target date replaces the name source and disables the name item.
  choose(f.ComboBox_Source, 11);  // each target date replaces the name
  QVERIFY(o.OptSource_EachTarget && !o.OptSource_FileName && !f.OptSource_FileName->isEnabled());
}

void OptionsMenuTest::everyItemSourceIsASourceButNeverATarget_data() {
  QTest::addColumn<int>("entry");
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("source");
  QTest::addColumn<QString>("caption");
  using engine::ItemSource;
  // Each row gives the source list entry, the menu action's object name, the ItemSource value as
  // int, and the list caption.
  QTest::newRow("file name") << 6 << "OptSource_FileName" << static_cast<int>(ItemSource::FileName)
                             << "File name";
  QTest::newRow("photo export") << 7 << "OptSource_Takeout" << static_cast<int>(ItemSource::Takeout)
                                << "Google Photos export";
  QTest::newRow("XMP sidecar") << 8 << "OptSource_XmpSidecar"
                               << static_cast<int>(ItemSource::XmpSidecar) << "XMP sidecar";
  QTest::newRow("GPS") << 9 << "OptSource_Gps" << static_cast<int>(ItemSource::Gps) << "GPS time";
  QTest::newRow("earliest") << 10 << "OptSource_Earliest" << static_cast<int>(ItemSource::Earliest)
                            << "Earliest date";
}

void OptionsMenuTest::everyItemSourceIsASourceButNeverATarget() {
  QFETCH(int, entry);
  QFETCH(QString, item);
  QFETCH(int, source);
  QFETCH(QString, caption);
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  const engine::OptionSet& o = h.engine.options;
  // A misspelt item name ends the test program through child rather than failing one row.
  QAction* chosen = child<QAction>(f, qPrintable(item));
  // Another item source, to see that the chosen one replaces it.
  QAction* other = chosen == f.OptSource_Gps ? f.OptSource_Earliest : f.OptSource_Gps;

  // The source alone changes; the targets that followed the source stay as they were.
  const auto expectChosen = [&](const char* how) {
    const QByteArray where = QByteArray(how) + " " + qPrintable(item);
    QVERIFY2(static_cast<int>(o.ItemSourceOf()) == source, where);
    for (const engine::ItemSourceOption& option : engine::kItemSourceOptions) {
      // Through each option's member pointer, exactly the flag of the chosen source is set and
      // every other item-source flag is off.
      QVERIFY2(o.*option.flag == (static_cast<int>(option.source) == source), where);
    }
    // No per-kind source is set while an item source is in force.
    QVERIFY2(o.SourceFlags() == engine::KindFlags{}, where);
    QVERIFY2(!o.OptTarget_Source && o.OptOriginalTime, where);
    QVERIFY2(o.TargetSet() == (engine::KindFlags{false, true, false, false, false, false}), where);
    QVERIFY2(chosen->isChecked() && !other->isChecked() && !f.OptSource_Access->isChecked(), where);
    for (const QAction* disabled : {f.OptTarget_Source, f.OptMainTime, f.OptOriginalTime}) {
      QVERIFY2(!disabled->isEnabled(), where + " " + qPrintable(disabled->objectName()));
    }
    // Taking the name from the folder is available only with the file name source.
    QVERIFY2(f.OptNameFromFolder->isEnabled() == (chosen == f.OptSource_FileName), where);
    QVERIFY2(f.ComboBox_Source->currentIndex() == entry, where);
    QVERIFY2(f.ComboBox_Source->currentText() == caption, where);
  };

  choose(f.ComboBox_Source, entry);
  expectChosen("from the list");
  // A failing QVERIFY2 returns only from the lambda, so the test checks currentTestFailed to stop
  // here.
  if (QTest::currentTestFailed()) return;
  choose(f.ComboBox_Target, 0);  // "Same as source date" is refused
  QCOMPARE(h.dialogs.messages(),
           QStringList{QStringLiteral("The source date \"%1\" cannot be a target date.\nPlease "
                                      "choose the target dates in the Options menu.")
                           .arg(caption)});
  QVERIFY(!o.OptTarget_Source);

  f.OptSource_Access->trigger();
  // A file-date source sets the item source back to None.
  QCOMPARE(o.ItemSourceOf(), engine::ItemSource::None);
  QVERIFY(o.OptSource_Access && !chosen->isChecked());
  for (const QAction* enabled : {f.OptTarget_Source, f.OptMainTime, f.OptOriginalTime}) {
    QVERIFY2(enabled->isEnabled(), qPrintable(enabled->objectName()));
  }
  QVERIFY(!f.OptNameFromFolder->isEnabled());
  QCOMPARE(f.ComboBox_Source->currentIndex(), 2);

  // Another item source first, so the chosen one is seen replacing it.
  other->trigger();
  chosen->trigger();
  expectChosen("from the menu");
  if (QTest::currentTestFailed()) return;

  // The choice survives the settings file.
  h.dialogs.answerPath(QString::fromStdString(dir / "mine.ini"));
  // Saved to a chosen file, reset to defaults, then loaded again, so the check shows the choice
  // coming back from the file.
  f.SaveSettings->trigger();
  f.DefaultSettings->trigger();
  QVERIFY(o.OptSource_Modified && !chosen->isChecked());
  h.dialogs.answerPath(QString::fromStdString(dir / "mine.ini"));
  f.LoadSettings->trigger();
  expectChosen("loaded");
}

void OptionsMenuTest::theSidecarTargetStandsBesideTheKinds() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  const engine::OptionSet& o = h.engine.options;

  // Beside targets that follow the source, which keep following it.
  f.OptTarget_XmpSidecar->trigger();
  // The sidecar target is enabled and kept while the other targets follow the source.
  QVERIFY(o.OptTarget_XmpSidecar && o.OptTarget_Source && f.OptTarget_XmpSidecar->isEnabled());
  f.OptSource_Created->trigger();
  // Switching the source moves the following targets but keeps the sidecar.
  QCOMPARE(checkedTargets(f), QStringLiteral("OptTarget_Created"));
  QVERIFY(o.OptTarget_XmpSidecar);

  // The only target: the last kind may go, the sidecar then stays.
  f.OptTarget_Source->trigger();
  f.OptTarget_Created->trigger();
  // With the last kind gone the target set is empty, which is allowed because the sidecar remains.
  QCOMPARE(o.TargetSet(), engine::KindFlags{});
  QVERIFY(o.OptTarget_XmpSidecar);
  QCOMPARE(f.ComboBox_Target->currentIndex(), 7);  // "various (see options menu)"
  f.OptTarget_XmpSidecar->trigger();
  // As the only target left, triggering the sidecar does not turn it off.
  QVERIFY(o.OptTarget_XmpSidecar && f.OptTarget_XmpSidecar->isChecked());

  // Selecting all target dates means the item's own dates.
  f.OptTarget_SelectAll->trigger();
  QCOMPARE(checkedTargets(f).count(u',') + 1, 6);
  f.OptTarget_XmpSidecar->trigger();
  // With all kinds on, the sidecar may be turned off.
  QVERIFY(!o.OptTarget_XmpSidecar);
  QCOMPARE(o.TargetSet(), (engine::KindFlags{true, true, true, true, true, true}));
}

void OptionsMenuTest::theNamePatternItemAsksForAPatternWithoutProblems() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  const engine::OptionSet& o = h.engine.options;
  struct Step {
    std::optional<QString> answer;  // nullopt: the dialog is cancelled
    std::string pattern;            // the pattern afterwards
    QString message;                // shown, if any
  };
  // Spaces around an answer are trimmed, a pattern without year, month and day keeps the previous
  // one with a message, cancelling keeps it silently, and an empty answer clears it.
  const Step steps[] = {
      {QStringLiteral(" scan DD.MM.YY * "), "scan DD.MM.YY *", {}},
      {QStringLiteral("YYYYMM*"), "scan DD.MM.YY *",
       QStringLiteral("The name pattern needs a year (YYYY or YY), a month (MM) and a day (DD).")},
      {std::nullopt, "scan DD.MM.YY *", {}},
      {QString(), "", {}},  // empty: the built-in rule
  };
  for (const Step& step : steps) {
    // The ask dialog proposes the pattern in force before this step.
    const std::string before = o.OptNamePattern;
    h.dialogs.clear();
    h.dialogs.answerText(step.answer);
    f.OptNamePattern->trigger();
    QCOMPARE(o.OptNamePattern, step.pattern);
    QCOMPARE(f.OptNamePattern->isChecked(), !step.pattern.empty());
    // The ask dialog comes first in the recorded list; a message, if any, follows it.
    QCOMPARE(h.dialogs.shown().front().kind, ui::ScriptedDialogService::Kind::AskText);
    QCOMPARE(h.dialogs.shown().front().proposed, QString::fromStdString(before));
    QCOMPARE(h.dialogs.messages(),
             step.message.isEmpty() ? QStringList() : QStringList{step.message});
  }
}

void OptionsMenuTest::theZoneOfPhotosIsAskedForAndChecked() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  const engine::OptionSet& o = h.engine.options;
  struct Step {
    std::optional<QString> answer;  // nullopt: the dialog is cancelled
    std::string zone;               // the zone afterwards
    bool refused;                   // a message says why the answer cannot be used
  };
  // A zone name is trimmed, an unknown name and a path-like answer are each refused with one
  // message, cancelling keeps the zone, an offset is accepted and an empty answer clears it.
  const Step steps[] = {
      {QStringLiteral(" Asia/Tokyo "), "Asia/Tokyo", false},
      {QStringLiteral("Mars/Olympus_Mons"), "Asia/Tokyo", true},
      {QStringLiteral("../../etc/passwd"), "Asia/Tokyo", true},
      {std::nullopt, "Asia/Tokyo", false},
      {QStringLiteral("+09:30"), "+09:30", false},
      {QString(), "", false},  // empty: the computer's own zone
  };
  for (const Step& step : steps) {
    h.dialogs.clear();
    h.dialogs.answerText(step.answer);
    f.OptZone->trigger();
    QCOMPARE(o.OptZone, step.zone);
    QCOMPARE(f.OptZone->isChecked(), !step.zone.empty());
    // Only a refused answer adds a message; the rest change or keep the zone silently.
    QCOMPARE(h.dialogs.messages().size(), step.refused ? 1 : 0);
  }
}

void OptionsMenuTest::aSetRunWithTheFileNameSourceCountsNamesWithoutADate() {
  tavik::testing::TempDir dir;
  const std::string dated = dir.writeFile("IMG_20170405_101010.jpg", {'x'});
  const std::string undated = dir.writeFile("notes.txt", {'x'});
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  f.OptSource_FileName->trigger();

  // The file dialog is answered with both files, one with a date in its name and one without.
  h.dialogs.answerPaths({QString::fromStdString(dated), QString::fromStdString(undated)});
  f.SetDatesClick();
  // Only the final summary is checked: both files count as processed, and the dateless name is the
  // reported error.
  QCOMPARE(h.dialogs.messages().last(),
           QStringLiteral("2 files and 0 directories have been processed, but with errors:\n"
                          "- One file or directory had no date in its name."));
}

int runOptionsMenuTests(int argc, char** argv) {
  OptionsMenuTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "OptionsMenuTest.moc"
