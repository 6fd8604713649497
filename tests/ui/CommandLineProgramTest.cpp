// The program itself on the command line: "--help", "/sm" and a command line it cannot use need
// no display and no window, and "/sm" reports by its exit status whether the date was written.
#include <QProcess>
#include <QtTest>

#include "engine/SingleItem.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"

using namespace tavik;

namespace {

// status keeps -1 when the run times out or does not end normally, so a hang or crash never passes
// as exit code 0.
struct Run {
  int status = -1;
  QString out;
  QString err;
};

// Starts the program without any display, with its settings in `configHome`.
Run runProgram(const QStringList& arguments, const std::string& configHome) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Removing every display variable means the program must do its work without a connection to any
  // window system.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    environment.remove(QString::fromLatin1(name));
  }
  // Pointing XDG_CONFIG_HOME at configHome keeps each run's settings inside the test's own folder.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(configHome));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(TAVIK_PROGRAM), arguments);
  // After 30 seconds without an end the default Run is returned, with status -1 and no output.
  if (!process.waitForFinished(30000)) return {};
  // A crash reports -1 instead of the exit code, which is meaningless then.
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// Reads the modified date back through the engine with a silent user interface and formats it as
// the tests compare it, e.g. "15.06.2021 12:20:30". It gives "unreadable" when the read fails.
QString shownModified(const std::string& path) {
  platform::DiskFileSystem fs;
  engine::SilentUserInterface quiet;
  engine::Engine engine(fs, quiet);
  engine::DateTimeValue value = 0;
  if (!engine::ReadFileSourceDate(engine, path, engine::RunScope::OwnRun, value))
    return QStringLiteral("unreadable");
  return QString::fromStdString(engine::formatDisplayDateTime(value));
}

// 15.06.2021 12:20:30 in Berlin.
constexpr platform::TimeStamp kModified{1623752430, 0};

}  // namespace

class CommandLineProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void helpPrintsTheSyntaxWithoutAWindow();
  void setDateWritesTheModifiedDate_data();
  void setDateWritesTheModifiedDate();
  void setDateFailuresLeaveTheFileAndSayWhy_data();
  void setDateFailuresLeaveTheFileAndSayWhy();
  void setDateRunsTheExitSave();
  void setDateUnlocksAReadOnlyFileWhenTheSettingsAllowIt();
  void unusableSetDateLinesPrintTheSyntaxAndChangeNothing_data();
  void unusableSetDateLinesPrintTheSyntaxAndChangeNothing();
};

// --help exits with 0 and prints the syntax to standard output, leaving standard error empty.
void CommandLineProgramTest::helpPrintsTheSyntaxWithoutAWindow() {
  const tavik::testing::TempDir config;
  const Run run = runProgram({QStringLiteral("--help")}, config.path());
  QCOMPARE(run.status, 0);
  QVERIFY(run.out.startsWith(QStringLiteral("Syntax:\n\n\"tavik <filename>\" opens")));
  QVERIFY(run.out.contains(QStringLiteral("\"tavik /sm <yyyymmdd> <filename>\" or\n")));
  QVERIFY(run.err.isEmpty());
}

void CommandLineProgramTest::setDateWritesTheModifiedDate_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");
  // Each row starts from kModified. Six digits replace only the time of day, keeping 15.06.2021.
  // Eight replace only the date, keeping 12:20:30. Fourteen replace both.
  QTest::newRow("6 digits: time of day")
      << QStringLiteral("235958") << QStringLiteral("15.06.2021 23:59:58");
  QTest::newRow("8 digits: date") << QStringLiteral("20240229")
                                  << QStringLiteral("29.02.2024 12:20:30");
  QTest::newRow("14 digits: both")
      << QStringLiteral("20231224183000") << QStringLiteral("24.12.2023 18:30:00");
}

void CommandLineProgramTest::setDateWritesTheModifiedDate() {
  QFETCH(QString, text);
  QFETCH(QString, shown);
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("a.txt", {'x'});
  tavik::testing::setTimes(path, kModified, kModified);

  const Run run =
      runProgram({QStringLiteral("/sm"), text, QString::fromStdString(path)}, dir / "config");
  QCOMPARE(run.status, 0);
  QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
  QCOMPARE(shownModified(path), shown);
  // With no settings file to begin with, the run must not create one.
  QVERIFY(!QFile::exists(QString::fromStdString(dir / "config/Tavik/Tavik.ini")));
}

void CommandLineProgramTest::setDateFailuresLeaveTheFileAndSayWhy_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("readOnly");
  // Each row must fail: a month of 13, a path to a file that does not exist, or a file made
  // read-only without OptWriteProtected in the settings.
  QTest::newRow("month 13") << QStringLiteral("20231301") << QStringLiteral("a.txt") << false;
  QTest::newRow("a path naming nothing")
      << QStringLiteral("20230101") << QStringLiteral("none") << false;
  QTest::newRow("a write that fails")
      << QStringLiteral("20230101") << QStringLiteral("a.txt") << true;
}

void CommandLineProgramTest::setDateFailuresLeaveTheFileAndSayWhy() {
  QFETCH(QString, text);
  QFETCH(QString, name);
  QFETCH(bool, readOnly);
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("a.txt", {'x', 'y'});
  tavik::testing::setTimes(path, kModified, kModified);
  if (readOnly) {
    QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner);
  }

  // "/SM" in capitals must be taken the same as "/sm".
  const Run run =
      runProgram({QStringLiteral("/SM"), text, QString::fromStdString(dir / name.toStdString())},
                 dir / "config");
  // A failed write exits with 1 and prints exactly one line, starting "tavik: ", to standard
  // error. The file's bytes and modified date stay untouched.
  QCOMPARE(run.status, 1);
  QVERIFY(run.err.startsWith(QStringLiteral("tavik: ")));
  QCOMPARE(run.err.count(u'\n'), 1);
  QVERIFY(run.out.isEmpty());
  QCOMPARE(shownModified(path), QStringLiteral("15.06.2021 12:20:30"));
  QCOMPARE(tavik::testing::readWholeFile(path), (std::vector<std::uint8_t>{'x', 'y'}));
}

void CommandLineProgramTest::setDateRunsTheExitSave() {
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("a.txt", {'x'});
  const std::string text =
      "[Tavik Settings]\r\nOptSource_Modified=0\r\nOptSource_Access=1\r\n"
      "[Kept]\r\nmine=1\r\n";
  // The settings file exists before the run, so its exit save may rewrite it. [Kept] is a section
  // the program does not know.
  const std::string settingsFile =
      dir.writeFile("config/Tavik/Tavik.ini", {text.begin(), text.end()});
  tavik::testing::setTimes(path, kModified, kModified);

  const Run run =
      runProgram({QStringLiteral("/sm"), QStringLiteral("20200101"), QString::fromStdString(path)},
                 dir / "config");
  QCOMPARE(run.status, 0);
  // The settings chose the last access date as source and target: 01.01.2020 12:20:30 in Berlin.
  QCOMPARE(shownModified(path), QStringLiteral("15.06.2021 12:20:30"));
  // 1577877630 is 11:20:30 UTC on 01.01.2020, the new date joined to the file's old time of day.
  QCOMPARE(tavik::testing::statTimes(path).accessed.seconds, std::int64_t{1577877630});
  const std::vector<std::uint8_t> bytes = tavik::testing::readWholeFile(settingsFile);
  const QString saved = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  // The exit save keeps the keys read, adds Version=1.5, and carries the unknown section through.
  QVERIFY(saved.startsWith(QStringLiteral("[Tavik Settings]\r\nOptSource_Modified=0\r\n")));
  QVERIFY(saved.contains(QStringLiteral("Version=1.5\r\n")));
  QVERIFY(saved.contains(QStringLiteral("[Kept]\r\nmine=1\r\n")));
}

void CommandLineProgramTest::setDateUnlocksAReadOnlyFileWhenTheSettingsAllowIt() {
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("ro.txt", {'x'});
  tavik::testing::setTimes(path, kModified, kModified);
  // Only the owner's read bit is set, so the write succeeds only through OptWriteProtected=1 in
  // the settings.
  QFile::setPermissions(QString::fromStdString(path), QFileDevice::ReadOwner);
  const std::string text = "[Tavik Settings]\r\nOptWriteProtected=1\r\n";
  dir.writeFile("config/Tavik/Tavik.ini", {text.begin(), text.end()});

  const Run run =
      runProgram({QStringLiteral("/sm"), QStringLiteral("20200101"), QString::fromStdString(path)},
                 dir / "config");
  QCOMPARE(run.status, 0);
  QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
  QCOMPARE(shownModified(path), QStringLiteral("01.01.2020 12:20:30"));
  // After the write the owner still has no write permission, so the read-only state is put back.
  QCOMPARE(QFile::permissions(QString::fromStdString(path)) &
               (QFileDevice::WriteOwner | QFileDevice::ReadOwner),
           QFileDevice::Permissions(QFileDevice::ReadOwner));
}

void CommandLineProgramTest::unusableSetDateLinesPrintTheSyntaxAndChangeNothing_data() {
  // Each row lists what follows "/sm". The test puts the file's path in place of %1 and prepends
  // the switch.
  QTest::addColumn<QStringList>("arguments");  // after "/sm"; %1 is the file
  QTest::newRow("letters") << QStringList{QStringLiteral("abc"), QStringLiteral("%1")};
  QTest::newRow("four digits") << QStringList{QStringLiteral("2011"), QStringLiteral("%1")};
  QTest::newRow("nine digits") << QStringList{QStringLiteral("201102031"), QStringLiteral("%1")};
  QTest::newRow("a date without a path") << QStringList{QStringLiteral("20110203")};
  QTest::newRow("a date and an empty path") << QStringList{QStringLiteral("20110203"), QString()};
  QTest::newRow("nothing after the switch") << QStringList{};
}

void CommandLineProgramTest::unusableSetDateLinesPrintTheSyntaxAndChangeNothing() {
  QFETCH(QStringList, arguments);
  tavik::testing::TempDir dir;
  const std::string path = dir.writeFile("a.txt", {'x'});
  tavik::testing::setTimes(path, kModified, kModified);
  arguments.replaceInStrings(QStringLiteral("%1"), QString::fromStdString(path));
  arguments.prepend(QStringLiteral("/sm"));

  const Run run = runProgram(arguments, dir / "config");
  // Every unusable line exits with 2 and prints the full syntax to standard error, not standard
  // output. The file's modified date stays 15.06.2021 12:20:30.
  QCOMPARE(run.status, 2);
  QVERIFY(run.out.isEmpty());
  QVERIFY2(run.err.startsWith(QStringLiteral("Syntax:\n\n\"tavik <filename>\" opens")),
           qPrintable(run.err));
  QVERIFY(run.err.contains(QStringLiteral("\"tavik /sm <yyyymmdd> <filename>\" or\n")));
  QCOMPARE(shownModified(path), QStringLiteral("15.06.2021 12:20:30"));
}

// The GUI-less main creates no GUI application, which suits a test that only starts processes and
// reads files.
QTEST_GUILESS_MAIN(CommandLineProgramTest)
#include "CommandLineProgramTest.moc"
