// The texts and rules below the main window: the options summary, the memory figure, the
// increase caption, the command line, the command-line date texts and the dialog filters.
#include <QtTest>
#include <string>
#include <vector>

#include "engine/DateTimeValue.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/MemoryFileSystem.h"
#include "ui/CommandLine.h"
#include "ui/CommandLineDate.h"
#include "ui/FileFilter.h"
#include "ui/IncreaseCaption.h"
#include "ui/MemoryUsage.h"
#include "ui/OptionsStatusText.h"

using namespace tavik;
using namespace tavik::ui;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(CommandLine::Action)
Q_DECLARE_METATYPE(OptionChecks)

namespace {

engine::DateTimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return engine::encodeDateTime(y, mo, d, h, mi, s, ms).value();
}

// The value as "dd.mm.yyyy hh:nn:ss.zzz", so that a lost millisecond shows.
QString withMilliseconds(engine::DateTimeValue value) {
  const auto t = engine::decodeDateTime(value).value();
  return QString::fromStdString(engine::formatDisplayDateTime(value)) +
         QStringLiteral(".%1").arg(t.millisecond, 3, 10, QLatin1Char('0'));
}

}  // namespace

class WindowLogicTest : public QObject {
  Q_OBJECT

 private slots:
  void optionLettersComeInTheirGroups_data();
  void optionLettersComeInTheirGroups();
  void statusTextFollowsTheLanguage();
  void memoryFigureSwitchesFromKilobytesToMegabytes_data();
  void memoryFigureSwitchesFromKilobytesToMegabytes();
  void increaseCaptionShowsTheAmountsWithTheirSigns();
  void commandLineForms_data();
  void commandLineForms();
  void syntaxMessageNamesTheProgram();
  void dateTextsOfTheCommandLine_data();
  void dateTextsOfTheCommandLine();
  void dialogFiltersBecomeQtFilters_data();
  void dialogFiltersBecomeQtFilters();
};

void WindowLogicTest::optionLettersComeInTheirGroups_data() {
  QTest::addColumn<OptionChecks>("checks");
  QTest::addColumn<std::string>("letters");

  OptionChecks design;
  design.OptHidden = design.OptUndo = design.OptErrDetails = true;
  QTest::newRow("design defaults") << design << std::string("H UE");
  OptionChecks autoSave = design;
  autoSave.OptSaveSettings = true;
  QTest::newRow("with auto-save") << autoSave << std::string("H UE Q");
  OptionChecks twoGroups;
  twoGroups.OptOriginalTime = twoGroups.OptBreadthFirst = true;
  QTest::newRow("first and fourth group") << twoGroups << std::string("T B");
  OptionChecks onlyLast;
  onlyLast.OptSaveSettings = true;
  QTest::newRow("no blank before the first letters") << onlyLast << std::string("Q");
  QTest::newRow("nothing") << OptionChecks{} << std::string();
  const OptionChecks all{true, true, true, true, true, true, true,
                         true, true, true, true, true, true};
  QTest::newRow("everything") << all << std::string("TI HYWC UEL DFB Q");
}

void WindowLogicTest::optionLettersComeInTheirGroups() {
  QFETCH(OptionChecks, checks);
  QFETCH(std::string, letters);
  QCOMPARE(OptionLetters(checks), letters);
}

void WindowLogicTest::statusTextFollowsTheLanguage() {
  QCOMPARE(OptionsStatusText(""), std::string("Options: none"));
  QCOMPARE(OptionsStatusText("H UE"), std::string("Options: H UE"));

  platform::MemoryFileSystem fs;
  i18n::Translator translator(fs, "");
  translator.setLanguage("de_DE");
  const i18n::ScopedTranslator german(translator);
  QCOMPARE(OptionsStatusText(""), std::string("Optionen: keine"));
  QCOMPARE(OptionsStatusText("H UE"), std::string("Optionen: H UE"));
}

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
  QTest::newRow("no grouping") << quint64(2500000) << std::string() << std::string(".")
                               << std::string("2441.4 kB");
}

void WindowLogicTest::memoryFigureSwitchesFromKilobytesToMegabytes() {
  QFETCH(quint64, bytes);
  QFETCH(std::string, group);
  QFETCH(std::string, decimal);
  QFETCH(std::string, text);
  QCOMPARE(FormatMemoryUsage(bytes, group, decimal), text);
}

void WindowLogicTest::increaseCaptionShowsTheAmountsWithTheirSigns() {
  QCOMPARE(IncreaseTimeCaption({}), std::string("- increase timestamp per file (disabled)..."));
  QCOMPARE(IncreaseTimeCaption({30, 0, 0, 1, 0}),
           std::string("- increase timestamp (0a 1d 0h 0m 30s per file)..."));
  QCOMPARE(IncreaseTimeCaption({0, 0, 0, -1, 0}),
           std::string("- increase timestamp (0a -1d 0h 0m 0s per file)..."));
  QCOMPARE(IncreaseTimeText({1, 2, 3, 4, 5}), std::string("5a 4d 3h 2m 1s"));
}

void WindowLogicTest::commandLineForms_data() {
  using Action = CommandLine::Action;
  using Args = std::vector<std::string>;
  QTest::addColumn<Args>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<std::string>("first");  // date text or settings file
  QTest::addColumn<std::string>("path");

  QTest::newRow("none") << Args{} << Action::None << std::string() << std::string();
  QTest::newRow("syntax") << Args{"/?", "x"} << Action::ShowSyntax << std::string()
                          << std::string();
  QTest::newRow("help") << Args{"--help"} << Action::PrintHelp << std::string() << std::string();
  QTest::newRow("set date, any case")
      << Args{"/SM", "20200101", "/data/a.jpg", "extra"} << Action::SetDate
      << std::string("20200101") << std::string("/data/a.jpg");
  QTest::newRow("set date without a path")
      << Args{"/sm", "20200101"} << Action::None << std::string() << std::string();
  QTest::newRow("settings") << Args{"/Settings", "my.ini"} << Action::LoadSettings
                            << std::string("my.ini") << std::string();
  QTest::newRow("settings and a path")
      << Args{"/settings", "my.ini", "/data"} << Action::LoadSettings << std::string("my.ini")
      << std::string("/data");
  QTest::newRow("settings without a file")
      << Args{"/settings"} << Action::None << std::string() << std::string();
  QTest::newRow("absolute path") << Args{"/home/u/a.jpg", "/home/u/b.jpg"} << Action::OpenPath
                                 << std::string() << std::string("/home/u/a.jpg");
  QTest::newRow("relative path") << Args{"photos"} << Action::OpenPath << std::string()
                                 << std::string("photos");
}

void WindowLogicTest::commandLineForms() {
  using Args = std::vector<std::string>;
  QFETCH(Args, arguments);
  QFETCH(CommandLine::Action, action);
  QFETCH(std::string, first);
  QFETCH(std::string, path);

  const CommandLine line = ParseCommandLine(arguments);
  QCOMPARE(line.action, action);
  if (action == CommandLine::Action::SetDate) QCOMPARE(line.dateText, first);
  if (action == CommandLine::Action::LoadSettings) QCOMPARE(line.settingsFile, first);
  QCOMPARE(line.path, path);
}

void WindowLogicTest::syntaxMessageNamesTheProgram() {
  QCOMPARE(SyntaxMessage("tavik"),
           std::string("Syntax:\n"
                       "\n"
                       "\"tavik <filename>\" opens a file or directory for editing\n"
                       "\n"
                       "\"tavik /settings <settingsfilename> <filename>\" or\n"
                       "\"tavik /settings <settingsfilename>\" starts Tavik with settings file\n"
                       "\n"
                       "\"tavik /sm <yyyymmdd> <filename>\" or\n"
                       "\"tavik /sm <hhmmss> <filename>\" or\n"
                       "\"tavik /sm <yyyymmddhhmmss> <filename>\" sets \"last modified\" date"));
}

void WindowLogicTest::dateTextsOfTheCommandLine_data() {
  QTest::addColumn<std::string>("text");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QString>("result");  // from 15.06.2021 10:20:30.250

  const QString unchanged = QStringLiteral("15.06.2021 10:20:30.250");
  QTest::newRow("time only") << std::string("235959") << true
                             << QStringLiteral("15.06.2021 23:59:59.000");
  QTest::newRow("date of a leap day keeps the time")
      << std::string("20240229") << true << QStringLiteral("29.02.2024 10:20:30.250");
  QTest::newRow("date and time") << std::string("19991231235958") << true
                                 << QStringLiteral("31.12.1999 23:59:58.000");
  QTest::newRow("other length changes nothing") << std::string("1234") << true << unchanged;
  QTest::newRow("month 13") << std::string("20231301") << false << QString();
  QTest::newRow("29 February of a common year") << std::string("20230229") << false << QString();
  QTest::newRow("24 o'clock") << std::string("240000") << false << QString();
  QTest::newRow("a letter") << std::string("12a456") << false << QString();
  QTest::newRow("year 0") << std::string("00000101") << false << QString();
}

void WindowLogicTest::dateTextsOfTheCommandLine() {
  QFETCH(std::string, text);
  QFETCH(bool, valid);
  QFETCH(QString, result);

  const auto change = ParseDateText(text);
  QCOMPARE(change.has_value(), valid);
  if (!valid) return;
  QCOMPARE(withMilliseconds(ApplyDateText(at(2021, 6, 15, 10, 20, 30, 250), *change)), result);
}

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

QTEST_GUILESS_MAIN(WindowLogicTest)
#include "WindowLogicTest.moc"
