// The File menu's settings commands, the auto-save switch, the exit save and the settings file
// on the command line.
#include <QAction>
#include <QLabel>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "MainWindowHarness.h"
#include "engine/CommandLine.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"

using namespace tavik;
using Reply = tavik::ui::ScriptedDialogService::Reply;
using tavik::ui::testing::MainWindowHarness;
using tavik::ui::testing::utc;

namespace {

// Reads in binary mode so "\r\n" line ends reach the comparisons unchanged; a file that cannot be
// opened reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns the full path that TempDir gives back for the written file.
std::string writeText(tavik::testing::TempDir& dir, const std::string& name,
                      const std::string& text) {
  return dir.writeFile(name, {text.begin(), text.end()});
}

// Expected text whenever a settings file lacks the program's section; two slots share it.
const QString kInvalid =
    QStringLiteral("Invalid settings file!\nSettings have been reset to default values.");

}  // namespace

// The slots are declared here and defined below. runSettingsCommandsTests runs them instead of a
// QTEST_MAIN in this file.
class SettingsCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void savedSettingsLoadAgainUnderAnIniName();
  void invalidAndForeignSettingsFilesAreReported();
  void aFailedSaveIsReported();
  void autoSaveSwitchAsksBeforeDeletingTheFile();
  void exitSaveWritesTheDefaultFileWithTheLanguage();
  void withoutAutoSaveNothingIsWrittenAtExit();
  void settingsFromTheCommandLineApplyBeforeTheItemOpens();
  void anInvalidSettingsFileOnTheCommandLineIsReported();
};

void SettingsCommandsTest::savedSettingsLoadAgainUnderAnIniName() {
  tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  // The harness is given a default settings path inside the temporary folder.
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  f.OptSystem->trigger();
  f.OptSource_Access->trigger();
  f.OptBreadthFirst->trigger();
  // German is chosen so the save dialog title below is expected in German.
  f.OptLang_DE->trigger();

  // The scripted answer ends in .txt, but the settings are expected under the same name ending in
  // .ini.
  h.dialogs.answerPath(QString::fromStdString(dir / "mine.txt"));
  f.SaveSettings->trigger();
  QCOMPARE(h.dialogs.shown().last().title, QStringLiteral("Einstellungs-Datei speichern..."));
  QVERIFY(h.dialogs.messages().isEmpty());
  QVERIFY(!std::filesystem::exists(dir / "mine.txt"));
  const std::string saved = readText(dir / "mine.ini");
  // The saved file starts with the section header and version, with "\r\n" line ends.
  QVERIFY(saved.starts_with("[Tavik Settings]\r\nVersion=1.5\r\n"));
  QVERIFY(saved.find("OptSystem=1\r\n") != std::string::npos);
  // The language is never written to a settings file the user saves.
  QVERIFY(saved.find("OptLanguage") == std::string::npos);

  f.OptLang_EN->trigger();
  // Resets the options to their defaults: OptSystem off and the source back to the modified time.
  f.DefaultSettings->trigger();
  QVERIFY(!h.engine.options.OptSystem && h.engine.options.OptSource_Modified);
  h.dialogs.answerPath(QString::fromStdString(dir / "mine.ini"));
  f.LoadSettings->trigger();
  // The load dialog offers only .ini files, and its filter text is English again after the switch.
  QCOMPARE(h.dialogs.shown().last().filter, QStringLiteral(".ini files (*.ini)"));
  QVERIFY(h.dialogs.messages().isEmpty());
  const engine::OptionSet& o = h.engine.options;
  QVERIFY(o.OptSystem && o.OptSource_Access && o.OptTarget_Access && o.OptBreadthFirst);
  QVERIFY(f.OptSystem->isChecked() && f.OptSource_Access->isChecked());
  QCOMPARE(f.ComboBox_Source->currentIndex(), 2);
  // The status text is expected to show the loaded options in short form.
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: HY UE B"));
  // Loading a file never changes the language.
  QVERIFY(f.OptLang_DEFAULT->isChecked());
}

void SettingsCommandsTest::invalidAndForeignSettingsFilesAreReported() {
  tavik::testing::TempDir dir;
  const std::string invalid = writeText(dir, "invalid.ini", "[Other]\r\nOptSystem=1\r\n");
  const std::string foreign =
      writeText(dir, "foreign.ini", "[Tavik Settings]\r\nVersion=1.4\r\nOptSystem=1\r\n");
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();
  // Set before loading so the test can see the invalid file reset it.
  f.OptFilesFirst->trigger();

  h.dialogs.answerPath(QString::fromStdString(invalid));
  f.LoadSettingsClick();
  QCOMPARE(h.dialogs.messages(), QStringList{kInvalid});
  // After the invalid file everything is back at its defaults, including this option and its menu
  // check.
  QVERIFY(!h.engine.options.OptFilesFirst && !f.OptFilesFirst->isChecked());

  h.dialogs.clear();
  h.dialogs.answerPath(QString::fromStdString(foreign));
  f.LoadSettingsClick();
  QCOMPARE(h.dialogs.messages().size(), 1);
  QVERIFY(h.dialogs.messages().first().startsWith(
      QStringLiteral("Caution! Your settings file was created by a different Tavik version!")));
  QCOMPARE(h.dialogs.shown().last().messageKind, ui::MessageKind::Warning);
  QCOMPARE(h.dialogs.shown().last().buttons, ui::Buttons::Ok);
  // A file with a different version only warns with an OK box; its values are still loaded.
  QVERIFY(h.engine.options.OptSystem && f.OptSystem->isChecked());

  h.dialogs.clear();
  // No path is scripted, so the dialog returns nothing and the options stay as they are.
  f.LoadSettingsClick();  // cancelled
  QVERIFY(h.dialogs.messages().isEmpty());
  QVERIFY(h.engine.options.OptSystem);
}

void SettingsCommandsTest::aFailedSaveIsReported() {
  tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  // The folder does not exist, so writing the file fails.
  h.dialogs.answerPath(QString::fromStdString(dir / "missing-folder/mine.ini"));
  h.form().SaveSettingsClick();
  QCOMPARE(h.dialogs.messages(),
           QStringList{QStringLiteral("Cannot save the file. Please make sure the medium is not "
                                      "write-protected (e.g. CD-ROM?) !")});
}

void SettingsCommandsTest::autoSaveSwitchAsksBeforeDeletingTheFile() {
  tavik::testing::TempDir dir;
  const std::string defaultFile =
      writeText(dir, "Tavik.ini", "[Tavik Settings]\r\nVersion=1.5\r\n");
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, defaultFile);
  ui::MainWindow& f = h.form();
  // An existing default file means auto-save starts switched on, and the status text shows Q.
  QVERIFY(f.OptSaveSettings->isChecked());
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: H UE Q"));

  // Answering No unchecks auto-save but keeps the default file on disk.
  h.dialogs.answerMessage(Reply::CancelOrNo);
  f.OptSaveSettings->trigger();
  QCOMPARE(h.dialogs.shown().size(), 1);
  QCOMPARE(h.dialogs.shown().first().text,
           QStringLiteral("Disable auto-save of settings permanently?\n(If you click \"Yes\", the "
                          "file \"Tavik.ini\" will be deleted.)"));
  QCOMPARE(h.dialogs.shown().first().buttons, ui::Buttons::YesNo);
  QVERIFY(!f.OptSaveSettings->isChecked());
  QVERIFY(std::filesystem::exists(defaultFile));
  QCOMPARE(f.OptionsStatusText(), QStringLiteral("Options: H UE"));

  // Checking again does not ask, since the dialog count stays at one.
  f.OptSaveSettings->trigger();  // checking asks nothing
  QCOMPARE(h.dialogs.shown().size(), 1);
  h.dialogs.answerMessage(Reply::OkOrYes);
  f.OptSaveSettings->trigger();
  QVERIFY(!std::filesystem::exists(defaultFile));
  // After the user agreed to delete the file, closing the window must not write it back.
  h.destroyWindow();
  QVERIFY(!std::filesystem::exists(defaultFile));
}

void SettingsCommandsTest::exitSaveWritesTheDefaultFileWithTheLanguage() {
  tavik::testing::TempDir dir;
  const std::string defaultFile = dir / "Tavik.ini";
  platform::DiskFileSystem fs;
  {
    MainWindowHarness h(fs, defaultFile);
    // The harness starts without a default file, so this trigger switches auto-save on.
    h.form().OptSaveSettings->trigger();
    h.form().OptLang_DE->trigger();
    h.destroyWindow();
    const std::string saved = readText(defaultFile);
    QVERIFY(saved.starts_with("[Tavik Settings]\r\nVersion=1.5\r\n"));
    QVERIFY(saved.find("OptLanguage=de_DE\r\n") != std::string::npos);
    // The exit save writes the language but no OptSaveSettings key; the next harness sees
    // auto-save on because the file exists.
    QVERIFY(saved.find("OptSaveSettings") == std::string::npos);
  }
  MainWindowHarness next(fs, defaultFile);
  QVERIFY(next.form().OptSaveSettings->isChecked());
  QVERIFY(next.form().OptLang_DE->isChecked());
  // German is applied at start from the default file, so the status text is in German.
  QCOMPARE(next.form().OptionsStatusText(), QStringLiteral("Optionen: H UE Q"));
}

void SettingsCommandsTest::withoutAutoSaveNothingIsWrittenAtExit() {
  const tavik::testing::TempDir dir;
  platform::DiskFileSystem fs;
  {
    // The harness ends without destroyWindow, and auto-save is off because no default file exists.
    MainWindowHarness h(fs, dir / "Tavik.ini");
    h.form().OptSystem->trigger();
  }
  QVERIFY(!std::filesystem::exists(dir / "Tavik.ini"));
}

void SettingsCommandsTest::settingsFromTheCommandLineApplyBeforeTheItemOpens() {
  tavik::testing::TempDir dir;
  const std::string file = writeText(dir, "access.ini",
                                     "[Tavik Settings]\r\nVersion=1.5\r\nOptSource_Modified=0\r\n"
                                     "OptSource_Access=1\r\nOptLanguage=de_DE\r\n");
  const std::string folder = dir.makeDir("folder");
  tavik::testing::setTimes(folder, utc(2001, 1, 1, 11, 0, 0), utc(2005, 5, 5, 11, 0, 0));
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // The settings file comes before the folder, so its options are in force when the folder opens.
  f.EvaluateCommandLine(engine::ParseCommandLine({"/SETTINGS", file, folder}),
                        QStringLiteral("tavik"));
  // The command-line settings load asks nothing and reports nothing.
  QVERIFY(h.dialogs.shown().isEmpty());
  QVERIFY(f.DirOpened());
  QCOMPARE(f.Label_CurrentFiletime->text(), QStringLiteral("Original value: 05.05.2005 13:00:00"));
  // Index 2 is the source combo entry matching OptSource_Access from the file.
  QCOMPARE(f.ComboBox_Source->currentIndex(), 2);
  // As with the Load command, a file given on the command line leaves the language at its default.
  QVERIFY(f.OptLang_DEFAULT->isChecked());
}

void SettingsCommandsTest::anInvalidSettingsFileOnTheCommandLineIsReported() {
  tavik::testing::TempDir dir;
  const std::string invalid = writeText(dir, "invalid.ini", "no section\r\n");
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  // "/settings" is given in lower case, unlike "/SETTINGS" above, and is handled the same way.
  h.form().EvaluateCommandLine(engine::ParseCommandLine({"/settings", invalid}),
                               QStringLiteral("tavik"));
  QCOMPARE(h.dialogs.messages(), QStringList{kInvalid});

  h.dialogs.clear();
  // A file that does not exist gets a single warning, and no file or folder is opened.
  h.form().EvaluateCommandLine(engine::ParseCommandLine({"/settings", dir / "none.ini"}),
                               QStringLiteral("tavik"));
  QCOMPARE(h.dialogs.messages().size(), 1);
  QVERIFY(h.dialogs.messages().first().startsWith(QStringLiteral("Caution!")));
  QVERIFY(!h.form().FileOpened() && !h.form().DirOpened());
}

// Runs the slots through QTest::qExec with the given arguments and returns its result, which is
// zero only when every slot passed.
int runSettingsCommandsTests(int argc, char** argv) {
  SettingsCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SettingsCommandsTest.moc"
