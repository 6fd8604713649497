// The folders the file dialogs open in: where a dialog of the same kind was last answered, else
// the open item's folder, kept by the exit save for the next start.
#include <QAction>
#include <QtTest>
#include <fstream>
#include <sstream>

#include "MainWindowHarness.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"

using namespace tavik;
using Reply = tavik::ui::ScriptedDialogService::Reply;
using tavik::ui::testing::MainWindowHarness;

namespace {

QString qPath(const std::string& path) { return QString::fromStdString(path); }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The folder the last dialog shown opened in.
QString lastStart(const MainWindowHarness& h) { return h.dialogs.shown().last().startFolder; }

}  // namespace

class DialogFoldersTest : public QObject {
  Q_OBJECT

 private slots:
  void aDialogStartsWhereItsKindWasLastAnswered();
  void keptFoldersComeBackAfterTheExitSave();
};

void DialogFoldersTest::aDialogStartsWhereItsKindWasLastAnswered() {
  tavik::testing::TempDir dir;
  const std::string item = dir.writeFile("item.txt");
  const std::string tree = dir.makeDir("tree");
  dir.makeDir("item");
  const std::string itemInFolder = dir.writeFile("item/photo.txt");
  platform::DiskFileSystem fs;
  MainWindowHarness h(fs, dir / "Tavik.ini");
  ui::MainWindow& f = h.form();

  // Nothing open and nothing kept: the dialog's own start.
  f.ImportCSV->trigger();
  QCOMPARE(lastStart(h), QString());

  f.OpenFileDateNow(qPath(itemInFolder));
  f.SetDatesRecursive->trigger();
  QCOMPARE(lastStart(h), qPath(dir / "item"));

  h.dialogs.answerPath(qPath(tree));
  h.dialogs.answerMessage(Reply::CancelOrNo);
  f.SetDatesRecursive->trigger();
  // The trees of the Edit menu share one folder.
  f.RememberDatesRecursive->trigger();
  QCOMPARE(lastStart(h), qPath(tree));

  // Another kind starts at the open item's folder.
  f.ImportCSV->trigger();
  QCOMPARE(lastStart(h), qPath(dir / "item"));

  f.OpenFileDateNow(qPath(item));
  f.ImportCSV->trigger();
  QCOMPARE(lastStart(h), qPath(dir.path()));
  f.SetDatesRecursive->trigger();
  QCOMPARE(lastStart(h), qPath(tree));
}

void DialogFoldersTest::keptFoldersComeBackAfterTheExitSave() {
  tavik::testing::TempDir dir;
  const std::string defaultFile = dir.writeFile("Tavik.ini");
  const std::string mine = dir.makeDir("mine");
  platform::DiskFileSystem fs;
  {
    MainWindowHarness h(fs, defaultFile);
    QVERIFY(h.settings.autoSave());
    h.dialogs.answerPath(qPath(dir / "mine/options.ini"));
    h.form().SaveSettings->trigger();
    // A settings file of the user's own carries no folders.
    QVERIFY(readText(dir / "mine/options.ini").find("Folders") == std::string::npos);
  }

  MainWindowHarness h(fs, defaultFile);
  h.form().LoadSettings->trigger();
  QCOMPARE(lastStart(h), qPath(mine));
  // The item's folder stands in for kinds none was kept for.
  h.form().OpenDirDateNow(qPath(dir.path()));
  h.form().SaveSettings->trigger();
  QCOMPARE(lastStart(h), qPath(mine));
  h.form().ExportCSV->trigger();
  QCOMPARE(lastStart(h), qPath(dir.path()));
}

int runDialogFoldersTests(int argc, char** argv) {
  DialogFoldersTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DialogFoldersTest.moc"
