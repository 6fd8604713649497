// Directory dates from the newest or oldest file.
#include "MemoryTree.h"
#include "engine/DirDates.h"

namespace tavik::engine {
namespace {

using testing::asShown;
using testing::at;
using testing::injectedFailureText;
using testing::kModifiedOnly;

class DirDates : public testing::MemoryTree {
 protected:
  DirDates() {
    targets(kModifiedOnly);
    dir("/d");
  }
};

TEST_F(DirDates, NewestOrOldestFileGivesTheDirectoryItsDate) {
  file("/d/a", at(2010, 1, 1));
  file("/d/b", at(2012, 6, 1));
  file("/d/c", at(2011, 3, 3));
  SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0);
  EXPECT_EQ(shown("/d/"), "01.06.2012 00:00:00");
  const DirDatesResult oldest = SetDirDatesFromFiles(engine, "/d", DirDateFrom::OldestFile, 0);
  EXPECT_EQ(shown("/d/"), "01.01.2010 00:00:00");
  EXPECT_EQ(oldest.date, at(2010, 1, 1));
  EXPECT_EQ(oldest.counters, (RunCounters{0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(shown("/d/b"), "01.06.2012 00:00:00");  // files are only read
}

// Before 1899-12-30 dates are negative values whose time of day is subtracted: the later
// time is the smaller fraction, and such dates are dates all the same.
TEST_F(DirDates, FilesFromBefore1900AreOrderedByTheirTimeOfDay) {
  file("/d/morning", at(1899, 12, 29, 6));
  file("/d/evening", at(1899, 12, 29, 18));
  file("/d/older", at(1850, 1, 1, 23, 59, 59));
  const DirDatesResult newest = SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0);
  EXPECT_EQ(shown("/d/"), "29.12.1899 18:00:00");
  EXPECT_EQ(newest.counters.DirAccessErrors, 0);
  SetDirDatesFromFiles(engine, "/d", DirDateFrom::OldestFile, 0);
  EXPECT_EQ(shown("/d/"), "01.01.1850 23:59:59");
  file("/d/later", at(1899, 12, 31, 1));
  SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0);
  EXPECT_EQ(shown("/d/"), "31.12.1899 01:00:00");
}

TEST_F(DirDates, SubdirectoryResultsCountOnlyWithTheOption) {
  for (const bool latestSubdir : {false, true}) {
    SCOPED_TRACE(latestSubdir ? "with subdirectory results" : "files only");
    dir("/d", at(2000, 1, 1));
    dir("/d/empty");  // listed first, it must not influence anything
    file("/d/s/one", at(2009, 5, 5));
    engine.options.OptLatestSubdir = latestSubdir;
    const RunCounters counters =
        SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0).counters;
    EXPECT_EQ(shown("/d/s/"), "05.05.2009 00:00:00");
    EXPECT_EQ(shown("/d/"), latestSubdir ? "05.05.2009 00:00:00" : "01.01.2000 00:00:00");
    EXPECT_EQ(counters.Files, 0);
    EXPECT_EQ(counters.Dirs, 3);
    EXPECT_EQ(counters.DirAccessErrors, latestSubdir ? 1 : 2);  // "empty", and "d" without
  }
}

TEST_F(DirDates, AnEmptyDirectoryTakesTheMainDateWhenAsked) {
  dir("/d/empty");
  file("/d/f", at(2001, 1, 1));
  engine.options.OptMainTime2 = true;
  engine.options.OptLatestSubdir = true;
  const DirDatesResult r =
      SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, at(2020, 2, 2));
  EXPECT_EQ(shown("/d/empty/"), "02.02.2020 00:00:00");
  EXPECT_EQ(shown("/d/"), "02.02.2020 00:00:00");
  EXPECT_EQ(r.counters.DirAccessErrors, 0);
}

TEST_F(DirDates, BothFileSystemTargetsReceiveTheDate) {
  file("/d/f", at(2003, 3, 3));
  targets({true, true, false, false, false, false});
  SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0);
  EXPECT_EQ(shown("/d/", DateKind::Created), "03.03.2003 00:00:00");
  EXPECT_EQ(shown("/d/", DateKind::Modified), "03.03.2003 00:00:00");
  ASSERT_EQ(engine.undo.newest().Items.size(), 1u);
  EXPECT_EQ(engine.undo.newest().Items[0].FileName, "/d/");
}

TEST_F(DirDates, ADirectoryThatCannotTakeItsDateIsCountedOnce) {
  file("/d/f", at(2003, 3, 3));
  file("/d/sub/g", at(2004, 4, 4));
  fs.failWrite("/d/sub");
  const RunCounters counters =
      SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0).counters;
  EXPECT_EQ(counters.DirAccessErrors, 1);
  EXPECT_EQ(engine.run.log.lines(), std::vector<std::string>{"ERR:DIRACCESS " + asShown("/d/sub/") +
                                                             ": " + injectedFailureText()});

  targets({false, false, false, true, false, false});
  EXPECT_EQ(SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0).counters.DirAccessErrors,
            2);
}

TEST_F(DirDates, HiddenFilesTakePartOnlyWithTheOption) {
  file("/d/f", at(2003, 3, 3));
  file("/d/h", at(2009, 9, 9), platform::kAttrHidden);
  engine.options.OptHidden = false;
  SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0);
  EXPECT_EQ(shown("/d/"), "03.03.2003 00:00:00");
}

}  // namespace
}  // namespace tavik::engine
