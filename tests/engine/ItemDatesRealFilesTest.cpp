// Reading and writing one item's dates on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/CsvFiles.h"
#include "engine/Engine.h"
#include "engine/FileTimes.h"
#include "engine/ItemDateIO.h"
#include "engine/SingleItem.h"
#include "platform/DiskFileSystem.h"
#include "platform/PathForm.h"
#include "platform/Wine.h"
#include "support/TempDir.h"

namespace tavik::engine {
namespace {

using platform::onDisk;
using platform::shownPath;
using platform::TimeStamp;
using testing::setTimes;
using testing::statTimes;

// 2021-07-01 10:00:00.123456789 UTC, 12:00:00.123 in Berlin.
const TimeStamp kModified{1'625'133'600, 123'456'789};
// 2021-01-15 08:30:00.000000555 UTC.
const TimeStamp kAccessed{1'610'699'400, 555};

class ItemDatesOnRealFiles : public ::testing::Test {
 protected:
  std::string makeFile(const std::string& name) {
    const std::string path = dir.writeFile(name, {'d', 'a', 't', 'a'});
    setTimes(path, kModified, kAccessed);
    return path;
  }

  testing::TempDir dir;
  platform::DiskFileSystem fs;
  SilentUserInterface ui;
  Engine engine{fs, ui};
};

TEST_F(ItemDatesOnRealFiles, OpenShowsTheModifiedDateInLocalTime) {
  const std::string file = makeFile("a.txt");
  DateTimeValue value = 0;
  ASSERT_TRUE(ReadFileSourceDate(engine, file, RunScope::OwnRun, value));
  EXPECT_EQ(formatDisplayDateTime(value), "01.07.2021 12:00:00");
  EXPECT_EQ(valueToMilliseconds(value) % 1000, 123);
}

TEST_F(ItemDatesOnRealFiles, SaveChangesTheTargetAndLeavesTheOtherTimesExactlyAlone) {
  const std::string file = makeFile("a.txt");
  const platform::ItemTimes before = statTimes(file);
  const DateTimeValue value = *encodeDateTime(2020, 2, 29, 13, 14, 15);
  ASSERT_TRUE(SaveFileDate(engine, file, RunScope::OwnRun, value));

  const platform::ItemTimes after = statTimes(file);
  EXPECT_EQ(after.modified, (TimeStamp{1'582'978'455, 0}));  // 12:14:15 UTC
  EXPECT_EQ(after.accessed, before.accessed);                // nanoseconds included

  ASSERT_TRUE(engine.undo.UndoAvailable());
  const auto& items = engine.undo.newest().Items;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].FileName, file);
  EXPECT_EQ(formatDisplayDateTime(items[0].dates[DateKind::Modified]), "01.07.2021 12:00:00");
  EXPECT_EQ(engine.run.counters, RunCounters{});
  if (platform::runningUnderWine() && after.created != before.created) {
    GTEST_SKIP() << "Wine shows the modified time as the creation time on a Linux file system";
  }
  EXPECT_EQ(after.created, before.created);
}

TEST_F(ItemDatesOnRealFiles, SavingTheSameValueToTheMillisecondKeepsTheNanoseconds) {
  const std::string file = makeFile("a.txt");
  DateTimeValue value = 0;
  ASSERT_TRUE(ReadFileSourceDate(engine, file, RunScope::OwnRun, value));
  ASSERT_TRUE(SaveFileDate(engine, file, RunScope::OwnRun, value));
  EXPECT_EQ(statTimes(file).modified, onDisk(kModified));
}

TEST_F(ItemDatesOnRealFiles, DateOnlyKeepsTheTimeOfDay) {
  const std::string file = makeFile("a.txt");
  engine.options.OptTime = false;
  ASSERT_TRUE(SaveFileDate(engine, file, RunScope::OwnRun, *encodeDateTime(2022, 3, 4, 1, 2, 3)));
  DateTimeValue value = 0;
  ASSERT_TRUE(ReadFileSourceDate(engine, file, RunScope::OwnRun, value));
  EXPECT_EQ(formatDisplayDateTime(value), "04.03.2022 12:00:00");
}

TEST_F(ItemDatesOnRealFiles, AReadOnlyFileIsWrittenOnlyWhenUnlockingIsAllowed) {
  const std::string file = makeFile("ro.txt");
  ::chmod(file.c_str(), 0444);
  const DateTimeValue value = *encodeDateTime(2020, 1, 1, 0, 0, 0);

  platform::Attributes saved;
  EXPECT_FALSE(ClearReadOnly(engine, file, saved));
  EXPECT_FALSE(SaveFileDate(engine, file, RunScope::OwnRun, value));
  EXPECT_EQ(statTimes(file).modified, onDisk(kModified));
  EXPECT_EQ(engine.run.counters.FileAccessErrors, 1);
  EXPECT_EQ(engine.run.log.lines().back(), "ERR:FILEACCESS " + shownPath(file) + ": read-only");

  engine.options.OptWriteProtected = true;
  ASSERT_TRUE(ClearReadOnly(engine, file, saved));
  EXPECT_TRUE(SaveFileDate(engine, file, RunScope::OwnRun, value));
  RestoreReadOnly(engine, file, saved);
  EXPECT_NE(statTimes(file).modified, kModified);
  struct stat st {};
  ::stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(ItemDatesOnRealFiles, ADirectoryTakesItsDates) {
  const std::string sub = dir.makeDir("sub");
  setTimes(sub, kModified, kAccessed);
  engine.options.OptTarget_Source = false;
  engine.options.OptTarget_Modified = true;
  engine.options.OptTarget_Access = true;
  const DateTimeValue value = *encodeDateTime(2019, 12, 24, 18, 0, 0);
  ASSERT_TRUE(SaveDirDate(engine, sub + "/", RunScope::OwnRun, value));
  const auto after = statTimes(sub);
  EXPECT_EQ(after.modified, (TimeStamp{1'577'206'800, 0}));
  EXPECT_EQ(after.accessed, after.modified);
  DateTimeValue shown = 0;
  ASSERT_TRUE(ReadDirSourceDate(engine, sub, RunScope::OwnRun, shown));
  EXPECT_EQ(shown, value);
}

TEST_F(ItemDatesOnRealFiles, AVanishedItemIsCountedAsAnAccessError) {
  DateTimeValue value = 0;
  const std::string missing = dir / "gone.txt";
  EXPECT_FALSE(ReadFileSourceDate(engine, missing, RunScope::OwnRun, value));
  EXPECT_FALSE(ReadDirSourceDate(engine, dir / "gone", RunScope::RunInProgress, value));
  EXPECT_EQ(engine.run.counters.FileAccessErrors, 1);
  EXPECT_EQ(engine.run.counters.DirAccessErrors, 1);
  EXPECT_EQ(engine.run.log.lines(),
            (std::vector<std::string>{"ERR:FILEACCESS " + shownPath(missing) + ": not found",
                                      "ERR:DIRACCESS " + shownPath(dir / "gone") + ": not found"}));
}

TEST_F(ItemDatesOnRealFiles, AnExportIntoTheTreeItWalksListsOnlyTheTree) {
  const std::string file = makeFile("a.txt");
  const RunCounters counters = ExportTreeCsv(engine, dir.path(), dir / "dates.csv");
  EXPECT_EQ(counters, (RunCounters{1, 1, 0, 0, 0, 0, 0, 0}));
  const auto csv = testing::readWholeFile(dir / "dates.csv");
  const std::string text(csv.begin(), csv.end());
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "\"file\",\"modified\"");
  EXPECT_NE(text.find("\"" + shownPath(file) + "\",\"20210701120000\"\r\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

}  // namespace
}  // namespace tavik::engine
