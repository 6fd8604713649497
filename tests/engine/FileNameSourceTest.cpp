// The date in an item's name as the source: every batch command that takes a source date, the
// single item, date-only names, names without a date, the increase and a user's pattern.
#include "MemoryTree.h"
#include "engine/DirDates.h"
#include "engine/FileNameSource.h"
#include "engine/RememberedDates.h"
#include "engine/SetDates.h"
#include "engine/SingleItem.h"
#include "engine/TreeCommands.h"

namespace tavik::engine {
namespace {

using testing::asShown;
using testing::at;
using testing::kModifiedOnly;

// Every item starts with this date, so a kept time of day shows.
const DateTimeValue kBefore = at(2000, 1, 1, 13, 14, 15);
const std::string kUnchanged = "01.01.2000 13:14:15";

class FileNameSource : public testing::MemoryTree {
 protected:
  FileNameSource() {
    targets(kModifiedOnly);
    engine.options.OptSource_Modified = false;
    engine.options.OptSource_FileName = true;
  }
};

TEST_F(FileNameSource, EachFileTakesTheDateInItsNameAndAMainDateIsIgnored) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"IMG_20170405_101010.jpg", "05.04.2017 10:10:10"},
      {"Screenshot 2019-03-02 at 21.07.45.png", "02.03.2019 21:07:45"},
      {"PXL_20211224_183000123.jpg", "24.12.2021 19:30:00"},  // UTC: 19:30 in Berlin
      {"VID_20200229_235959.mp4", "29.02.2020 23:59:59"},
      {"IMG-20170405-WA0007.jpg", "05.04.2017 13:14:15"},  // no time: the date alone
      {"2016-05-01 24.00.00.jpg", "01.05.2016 13:14:15"},  // an impossible time: the date alone
      {"IMG_20171340_101010.jpg", kUnchanged.c_str()},     // month 13: no date
      {"notes.txt", kUnchanged.c_str()},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    paths.push_back(std::string("/p/") + c.name);
    file(paths.back(), kBefore);
  }
  DateTimeValue base = at(2010, 1, 1);
  const RunCounters counters = SetDatesForFiles(engine, paths, base);
  for (const Case& c : cases) {
    EXPECT_EQ(shown(std::string("/p/") + c.name), c.expected) << c.name;
  }
  EXPECT_EQ(counters.Files, 8);
  EXPECT_EQ(counters.NoSource, 2);
  EXPECT_EQ(counters.errorTotal(), 2);
  const std::vector<std::string> log = {
      "ERR:NOSOURCE " + asShown("/p/IMG_20171340_101010.jpg") + ": no date in the name",
      "ERR:NOSOURCE " + asShown("/p/notes.txt") + ": no date in the name"};
  EXPECT_EQ(engine.run.log.lines(), log);
  EXPECT_EQ(engine.undo.newest().Items.size(), 6u) << "a name without a date changes nothing";
}

TEST_F(FileNameSource, FoldersGiveTheCalendarDateOfNamesWithoutOneWhenAsked) {
  const std::vector<std::string> paths = {"/p/2019-07-14 Holiday/DSC_0001.JPG",
                                          "/p/2019-07-14 Holiday/IMG_20190715_101010.jpg",
                                          "/p/2019/07/16/DSC_0002.JPG", "/p/misc/DSC_0003.JPG"};
  for (const std::string& path : paths) file(path, kBefore);
  for (const bool fromFolder : {false, true}) {
    SCOPED_TRACE(fromFolder);
    engine.options.OptNameFromFolder = fromFolder;
    DateTimeValue base = 0;
    const RunCounters counters = SetDatesForFiles(engine, paths, base);
    EXPECT_EQ(shown(paths[0]), fromFolder ? "14.07.2019 13:14:15" : kUnchanged);
    EXPECT_EQ(shown(paths[1]), "15.07.2019 10:10:10") << "the name's own date comes first";
    EXPECT_EQ(shown(paths[2]), fromFolder ? "16.07.2019 13:14:15" : kUnchanged);
    EXPECT_EQ(shown(paths[3]), kUnchanged);
    EXPECT_EQ(counters.NoSource, fromFolder ? 1 : 3);
  }
}

TEST_F(FileNameSource, TheIncreaseMovesEachItemFromItsOwnNamesDate) {
  struct Case {
    IncreaseAmounts increase;
    const char* withTime;
    const char* dateOnly;
  };
  const Case cases[] = {
      {{0, 0, 1, 0, 0}, "05.04.2017 11:10:10", "06.04.2017 13:14:15"},
      {{0, 0, 0, 2, 0}, "07.04.2017 10:10:10", "08.04.2017 13:14:15"},
      {{0, 0, -1, 0, 0}, "05.04.2017 09:10:10", "05.04.2017 13:14:15"},
      {{0, 0, 0, 0, 1}, "05.04.2018 10:10:10", "06.04.2018 13:14:15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withTime);
    file("/p/IMG_20170405_101010.jpg", kBefore);
    file("/p/IMG-20170406-WA0001.jpg", kBefore);
    file("/p/IMG_20170405_101010 copy.jpg", kBefore);
    DateTimeValue base = at(2010, 1, 1);
    engine.options.SetIncreaseAmounts(c.increase.Seconds, c.increase.Minutes, c.increase.Hours,
                                      c.increase.Days, c.increase.Years);
    SetDatesForFiles(engine,
                     {"/p/IMG_20170405_101010.jpg", "/p/IMG-20170406-WA0001.jpg",
                      "/p/IMG_20170405_101010 copy.jpg"},
                     base);
    EXPECT_EQ(shown("/p/IMG_20170405_101010.jpg"), c.withTime);
    EXPECT_EQ(shown("/p/IMG-20170406-WA0001.jpg"), c.dateOnly);
    EXPECT_EQ(shown("/p/IMG_20170405_101010 copy.jpg"), c.withTime) << "not a running date";
  }
}

TEST_F(FileNameSource, TreesInBothOrdersGiveDirectoriesAndFilesTheirNamesDates) {
  struct Case {
    bool breadthFirst;
    IncreaseAmounts increase;
    const char* trip;
    const char* photo;
  };
  const Case cases[] = {
      {false, {}, "01.05.2016 13:14:15", "02.05.2016 08:00:00"},
      {true, {}, "01.05.2016 13:14:15", "02.05.2016 08:00:00"},
      {false, {0, 30, 0, 0, 0}, "01.05.2016 13:14:15", "02.05.2016 08:30:00"},
      {true, {0, 0, 0, 1, 0}, "02.05.2016 13:14:15", "03.05.2016 08:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.breadthFirst ? "breadth first " : "depth first ") + c.photo);
    dir("/r", kBefore);
    dir("/r/2016-05-01 Trip", kBefore);
    file("/r/2016-05-01 Trip/IMG_20160502_080000.jpg", kBefore);
    file("/r/2016-05-01 Trip/readme.txt", kBefore);
    engine.options.OptToolsSetDirTime = true;
    engine.options.OptBreadthFirst = c.breadthFirst;
    engine.options.SetIncreaseAmounts(c.increase.Seconds, c.increase.Minutes, c.increase.Hours,
                                      c.increase.Days, c.increase.Years);
    DateTimeValue base = at(2010, 1, 1);
    const RunCounters counters = SetTreeDates(engine, "/r", base);
    EXPECT_EQ(shown("/r/2016-05-01 Trip/"), c.trip);
    EXPECT_EQ(shown("/r/2016-05-01 Trip/IMG_20160502_080000.jpg"), c.photo);
    EXPECT_EQ(shown("/r/2016-05-01 Trip/readme.txt"), kUnchanged);
    EXPECT_EQ(shown("/r/"), kUnchanged);
    EXPECT_EQ(counters.NoSource, 2) << "the top directory and readme.txt";
  }
}

TEST_F(FileNameSource, APatternReplacesTheBuiltInRule) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"scan 05.04.17 001.tif", "05.04.2017 13:14:15"},
      {"scan 31.12.69 002.tif", "31.12.1969 13:14:15"},
      {"scan 31.02.17 003.tif", kUnchanged.c_str()},    // no such day
      {"IMG_20170405_101010.jpg", kUnchanged.c_str()},  // the built-in rule is not asked
  };
  engine.options.OptNamePattern = "scan DD.MM.YY *";
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    paths.push_back(std::string("/p/") + c.name);
    file(paths.back(), kBefore);
  }
  DateTimeValue base = 0;
  const RunCounters counters = SetDatesForFiles(engine, paths, base);
  for (const Case& c : cases) EXPECT_EQ(shown(std::string("/p/") + c.name), c.expected) << c.name;
  EXPECT_EQ(counters.NoSource, 2);
}

TEST_F(FileNameSource, DirectoryDatesComeFromTheNewestOrOldestNameDate) {
  dir("/d", kBefore);
  file("/d/IMG_20170405_101010.jpg", at(2021, 1, 1));  // the file's own dates play no part
  file("/d/IMG-20170406-WA0001.jpg", at(1999, 1, 1));
  file("/d/notes.txt", at(2022, 1, 1));
  const DirDatesResult newest = SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0);
  EXPECT_EQ(shown("/d/"), "06.04.2017 00:00:00");
  EXPECT_EQ(newest.counters.NoSource, 1);
  EXPECT_EQ(newest.counters.DirAccessErrors, 0);
  SetDirDatesFromFiles(engine, "/d", DirDateFrom::OldestFile, 0);
  EXPECT_EQ(shown("/d/"), "05.04.2017 10:10:10");
  EXPECT_EQ(shown("/d/notes.txt"), "01.01.2022 00:00:00");
}

TEST_F(FileNameSource, TheSingleItemShowsTheNamesDateAndWhetherItHasATime) {
  struct Case {
    const char* path;
    bool isDir;
    bool found;
    DateTimeValue value;
    bool dateOnly;
  };
  const Case cases[] = {
      {"/p/IMG_20170405_101010.jpg", false, true, at(2017, 4, 5, 10, 10, 10), false},
      {"/p/IMG-20170406-WA0001.jpg", false, true, at(2017, 4, 6), true},
      {"/p/2016-05-01 Trip/", true, true, at(2016, 5, 1), true},
      {"/p/2016-05-01 Trip", true, true, at(2016, 5, 1), true},
      {"/p/notes.txt", false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SourceDate date;
    const bool found = c.isDir ? ReadDirSourceDate(engine, c.path, RunScope::OwnRun, date)
                               : ReadFileSourceDate(engine, c.path, RunScope::OwnRun, date);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(date.value, c.value);
    EXPECT_EQ(date.dateOnly, c.dateOnly);
    EXPECT_EQ(engine.run.counters.NoSource, c.found ? 0 : 1);
  }
}

TEST_F(FileNameSource, TheNameIsNeverATargetSoRememberingKeepsTheChosenTargets) {
  file("/p/IMG_20170405_101010.jpg", kBefore);
  targets({true, false, true, false, false, false});
  RememberFiles(engine, {"/p/IMG_20170405_101010.jpg"});
  EXPECT_FALSE(engine.options.OptTarget_Source);
  EXPECT_EQ(engine.RememberedKinds, (KindFlags{true, false, true, false, false, false}));

  engine.options.OptSource_FileName = false;
  engine.options.OptSource_Modified = true;
  engine.options.OptTarget_Source = true;
  engine.options.SelectItemSource(ItemSource::FileName);
  EXPECT_TRUE(engine.options.NameSource() && engine.options.EachItemOwnDate());
  EXPECT_FALSE(engine.options.OptTarget_Source || engine.options.OptSource_Modified);
  EXPECT_EQ(engine.options.SourceKind(ItemKind::File), std::nullopt);
  EXPECT_EQ(engine.options.TargetSet(), (KindFlags{true, false, true, false, false, false}));
}

TEST(ItemName, IsTheLastComponentOfThePath) {
  EXPECT_EQ(ItemName("/a/b/IMG_20170405.jpg"), "IMG_20170405.jpg");
  EXPECT_EQ(ItemName("/a/2016-05-01 Trip/"), "2016-05-01 Trip");
  EXPECT_EQ(ItemName("2019-01-02.txt"), "2019-01-02.txt");
  EXPECT_EQ(ItemName("/2019-01-02/x.txt"), "x.txt") << "the folder's date is not the file's";
}

}  // namespace
}  // namespace tavik::engine
