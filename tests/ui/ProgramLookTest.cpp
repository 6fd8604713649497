// The look the program gives its windows: its icon, and the Options menu as one column that
// scrolls where the screen is too small for it.
#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QtTest>

#include "MainWindowHarness.h"
#include "platform/MemoryFileSystem.h"
#include "ui/WindowSetup.h"

using namespace tavik;
using tavik::ui::testing::child;
using tavik::ui::testing::MainWindowHarness;

class ProgramLookTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ui::installProgramLook(); }

  void theMainWindowCarriesTheProgramIcon() {
    platform::MemoryFileSystem fs;
    MainWindowHarness h(fs, std::string());
    QVERIFY(!h.form().windowIcon().isNull());
  }

  void theOptionsMenuIsOneColumnThatFitsTheScreen() {
    platform::MemoryFileSystem fs;
    MainWindowHarness h(fs, std::string());
    h.form().show();
    QMenu* options = child<QMenu>(h.form(), "OptionsMenu");
    const QRect screen = h.form().screen()->availableGeometry();
    options->popup(screen.topLeft());
    QVERIFY(options->height() <= screen.height());
    int itemsHeight = 0;
    for (QAction* item : options->actions()) {
      QCOMPARE(options->actionGeometry(item).left(),
               options->actionGeometry(options->actions().first()).left());
      itemsHeight += options->actionGeometry(item).height();
    }
    // The menu holds more items than the screen has room for.
    QVERIFY(itemsHeight > screen.height());
    options->hide();
  }
};

QTEST_MAIN(ProgramLookTest)
#include "ProgramLookTest.moc"
