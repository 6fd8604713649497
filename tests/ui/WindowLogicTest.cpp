// The texts below the windows that need Qt: the memory figure and the dialog filters.
#include <QtTest>
#include <string>

#include "ui/FileFilter.h"
#include "ui/MemoryUsage.h"

using namespace tavik::ui;

// Lets std::string serve as a QTest data column type and be read back with QFETCH.
Q_DECLARE_METATYPE(std::string)

class WindowLogicTest : public QObject {
  Q_OBJECT

 private slots:
  void memoryFigureSwitchesFromKilobytesToMegabytes_data();
  void memoryFigureSwitchesFromKilobytesToMegabytes();
  void dialogFiltersBecomeQtFilters_data();
  void dialogFiltersBecomeQtFilters();
};

void WindowLogicTest::memoryFigureSwitchesFromKilobytesToMegabytes_data() {
  QTest::addColumn<quint64>("bytes");
  QTest::addColumn<std::string>("group");
  QTest::addColumn<std::string>("decimal");
  QTest::addColumn<std::string>("text");

  QTest::newRow("nothing") << quint64(0) << std::string(",") << std::string(".")
                           << std::string("0.0 kB");
  QTest::newRow("rounds half up") << quint64(52) << std::string(",") << std::string(".")
                                  << std::string("0.1 kB");
  QTest::newRow("one and a half KiB")
      << quint64(1536) << std::string(",") << std::string(".") << std::string("1.5 kB");
  QTest::newRow("last kB figure") << quint64(10 * 1024 * 1024 - 1) << std::string(",")
                                  << std::string(".") << std::string("10,240.0 kB");
  QTest::newRow("first MB figure") << quint64(10 * 1024 * 1024) << std::string(",")
                                   << std::string(".") << std::string("10.00 MB");
  QTest::newRow("grouped MB") << quint64(1234567890) << std::string(",") << std::string(".")
                              << std::string("1,177.38 MB");
  QTest::newRow("German separators")
      << quint64(2500000) << std::string(".") << std::string(",") << std::string("2.441,4 kB");
  // An empty group separator writes the figure without grouping.
  QTest::newRow("no grouping") << quint64(2500000) << std::string() << std::string(".")
                               << std::string("2441.4 kB");
}

void WindowLogicTest::memoryFigureSwitchesFromKilobytesToMegabytes() {
  QFETCH(quint64, bytes);
  QFETCH(std::string, group);
  QFETCH(std::string, decimal);
  QFETCH(std::string, text);
  // The separators are passed in, so the result does not depend on the current locale.
  QCOMPARE(FormatMemoryUsage(bytes, group, decimal), text);
}

// Input is description|pattern pairs joined by '|'. "*.*" becomes "*" so names without a dot
// match. ';' between patterns becomes a space, and separate entries are joined with ";;".
void WindowLogicTest::dialogFiltersBecomeQtFilters_data() {
  QTest::addColumn<QString>("pairs");
  QTest::addColumn<QString>("filter");
  QTest::newRow("all files match names without a dot")
      << QStringLiteral("All files (*.*)|*.*") << QStringLiteral("All files (*)");
  QTest::newRow("two patterns") << QStringLiteral("CSV files (*.csv;*.txt)|*.csv;*.txt")
                                << QStringLiteral("CSV files (*.csv *.txt)");
  QTest::newRow("translated") << QStringLiteral("INI-Dateien (*.ini)|*.ini")
                              << QStringLiteral("INI-Dateien (*.ini)");
  QTest::newRow("two entries") << QStringLiteral("Text (*.txt)|*.txt|All (*.*)|*.*")
                               << QStringLiteral("Text (*.txt);;All (*)");
}

void WindowLogicTest::dialogFiltersBecomeQtFilters() {
  QFETCH(QString, pairs);
  QFETCH(QString, filter);
  QCOMPARE(QtFileFilter(pairs), filter);
}

// Runs without a GUI application, since these functions only format text.
QTEST_GUILESS_MAIN(WindowLogicTest)
#include "WindowLogicTest.moc"
