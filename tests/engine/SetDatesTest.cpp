// Setting dates for many items: orders, increase, original time, filters, faults and cancel.
#include "MemoryTree.h"
#include "engine/SetDates.h"

namespace tavik::engine {
namespace {

using testing::asShown;
using testing::at;
using testing::injectedFailureText;
using testing::kModifiedOnly;

class SetDates : public testing::MemoryTree {
 protected:
  SetDates() { targets(kModifiedOnly); }
};

TEST_F(SetDates, FilesOfAListTakeTheRunningDateInListOrder) {
  for (const bool bReadOnly : {false, true}) {
    SCOPED_TRACE(bReadOnly ? "b read-only" : "all writable");
    file("/d/c");
    file("/d/a");
    file("/d/b", at(2000, 1, 1), bReadOnly ? platform::kAttrReadOnly : 0);
    DateTimeValue base = at(2010, 1, 1, 12);
    engine.options.SetIncreaseAmounts(0, 1, 0, 0, 0);
    const RunCounters counters = SetDatesForFiles(engine, {"/d/a", "/d/b", "/d/c"}, base);
    EXPECT_EQ(shown("/d/a"), "01.01.2010 12:00:00");
    EXPECT_EQ(shown("/d/b"), bReadOnly ? "01.01.2000 00:00:00" : "01.01.2010 12:01:00");
    EXPECT_EQ(shown("/d/c"), bReadOnly ? "01.01.2010 12:01:00" : "01.01.2010 12:02:00");
    EXPECT_EQ(counters.Files, 3);
    EXPECT_EQ(counters.WriteProtected, bReadOnly ? 1 : 0);
    EXPECT_EQ(engine.undo.newest().Items.size(), bReadOnly ? 2u : 3u);
  }
}

TEST_F(SetDates, DepthFirstHandlesADirectoryBeforeItsContents) {
  struct Case {
    bool filesFirst;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {false, {"/r/", "/r/sub/", "/r/sub/y.jpg", "/r/x.jpg"}},
      {true, {"/r/", "/r/x.jpg", "/r/sub/", "/r/sub/y.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filesFirst ? "files first" : "directories first");
    file("/r/x.jpg");
    file("/r/sub/y.jpg");
    engine.options.OptToolsSetDirTime = true;
    engine.options.OptFilesFirst = c.filesFirst;
    DateTimeValue base = at(2010, 1, 1, 12);
    engine.options.SetIncreaseAmounts(1, 0, 0, 0, 0);
    const RunCounters counters = SetDatesDepthFirst(engine, "/r", base);
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(shown(c.order[i]),
                formatDisplayDateTime(at(2010, 1, 1, 12, 0, static_cast<int>(i))))
          << c.order[i];
    }
    EXPECT_EQ(counters.Files, 2);
    EXPECT_EQ(counters.Dirs, 2);
  }
}

TEST_F(SetDates, BreadthFirstQueuesSubdirectoriesBeforeFiles) {
  file("/r/f.jpg");
  file("/r/b/b1.jpg");
  file("/r/a/a1.jpg");
  engine.options.OptToolsSetDirTime = true;
  engine.options.OptLogDetails = true;
  DateTimeValue base = at(2010, 1, 1, 12);
  engine.options.SetIncreaseAmounts(1, 0, 0, 0, 0);
  SetDatesBreadthFirst(engine, "/r/", base);
  const std::vector<std::string> order = {"/r/",      "/r/a/",       "/r/b/",
                                          "/r/f.jpg", "/r/a/a1.jpg", "/r/b/b1.jpg"};
  std::vector<std::string> logged;
  for (const std::string& path : order) logged.push_back(asShown(path));
  EXPECT_EQ(engine.run.log.lines(), logged);
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(shown(order[i]), formatDisplayDateTime(at(2010, 1, 1, 12, 0, static_cast<int>(i))));
  }
}

TEST_F(SetDates, OriginalTimeMovesEachItemFromItsOwnDate) {
  file("/r/one", at(2001, 5, 5, 10));
  file("/r/two", at(2002, 6, 6, 11));
  engine.options.OptOriginalTime = true;
  DateTimeValue base = at(2010, 1, 1);
  engine.options.SetIncreaseAmounts(0, 0, 1, 0, 0);
  SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(shown("/r/one"), "05.05.2001 11:00:00");
  EXPECT_EQ(shown("/r/two"), "06.06.2002 12:00:00");

  // Without an increase every file is written with its own value: nothing changes at all.
  const platform::ItemTimes before = fs.times("/r/one");
  engine.options.SetIncreaseAmounts(0, 0, 0, 0, 0);
  SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(fs.times("/r/one"), before);
}

TEST_F(SetDates, OriginalTimeWithAMissingExifSourceKeepsTheFile) {
  file("/r/photo.jpg", at(2001, 5, 5, 10));
  engine.options.OptOriginalTime = true;
  engine.options.OptSource_Modified = false;
  engine.options.OptSource_EXIF_DateTimeOriginal = true;
  DateTimeValue base = at(2010, 1, 1);
  engine.options.SetIncreaseAmounts(0, 0, 1, 0, 0);
  const RunCounters counters = SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(shown("/r/photo.jpg"), "05.05.2001 10:00:00");
  EXPECT_EQ(counters.NoExif, 1);
}

TEST_F(SetDates, DateOnlyKeepsEachItemsTimeOfDay) {
  file("/r/a", at(2001, 5, 5, 10, 11, 12));
  engine.options.OptTime = false;
  DateTimeValue base = at(2010, 1, 1, 20);
  SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(shown("/r/a"), "01.01.2010 10:11:12");
}

TEST_F(SetDates, HiddenSystemDotAndLinkedEntriesAreSkipped) {
  file("/r/.dotfile");
  file("/r/visible");
  file("/r/hidden", at(2000, 1, 1), platform::kAttrHidden);
  file("/r/system", at(2000, 1, 1), platform::kAttrSystem);
  fs.addDirectory("/r/hiddendir", times(at(2000, 1, 1)), platform::kAttrHidden);
  file("/r/hiddendir/inner");
  fs.addSymlink("/r/link");
  engine.options.OptHidden = false;
  DateTimeValue base = at(2010, 1, 1);
  const RunCounters counters = SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(counters.Files, 1);
  EXPECT_EQ(shown("/r/visible"), "01.01.2010 00:00:00");
  for (const char* skipped : {"/r/.dotfile", "/r/hidden", "/r/system", "/r/hiddendir/inner"}) {
    EXPECT_EQ(shown(skipped), "01.01.2000 00:00:00") << skipped;
  }
}

TEST_F(SetDates, FaultsAreCountedAndTheRunGoesOn) {
  file("/r/a/gone");
  file("/r/a/locked");
  file("/r/a/ok");
  dir("/r/unlistable");
  file("/r/unlistable/never");
  fs.vanishAfterListing("/r/a/gone");
  fs.failWrite("/r/a/locked");
  fs.failList("/r/unlistable");
  engine.options.OptToolsSetDirTime = true;
  DateTimeValue base = at(2010, 1, 1);
  const RunCounters counters = SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(counters.Files, 3);
  EXPECT_EQ(counters.Dirs, 3);
  EXPECT_EQ(counters.FileAccessErrors, 2);
  EXPECT_EQ(counters.DirAccessErrors, 1);  // what lies below it was never reached
  EXPECT_EQ(shown("/r/a/ok"), "01.01.2010 00:00:00");
  EXPECT_EQ(shown("/r/unlistable/"), "01.01.2010 00:00:00");  // its own date is still set
  EXPECT_EQ(shown("/r/unlistable/never"), "01.01.2000 00:00:00");
  const std::vector<std::string> errors = {
      "ERR:FILEACCESS " + asShown("/r/a/gone") + ": not found",
      "ERR:FILEACCESS " + asShown("/r/a/locked") + ": " + injectedFailureText(),
      "ERR:DIRACCESS " + asShown("/r/unlistable/") +
          ": directory could not be listed: permission denied"};
  EXPECT_EQ(engine.run.log.lines(), errors);
}

TEST_F(SetDates, AnIncreaseBeyondTheCalendarLeavesTheRemainingItemsAlone) {
  file("/r/a");
  file("/r/b");
  DateTimeValue base = at(9999, 6, 1);
  engine.options.SetIncreaseAmounts(0, 0, 0, 0, 1);
  const RunCounters counters = SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(shown("/r/a"), "01.06.9999 00:00:00");
  EXPECT_EQ(shown("/r/b"), "01.01.2000 00:00:00");
  EXPECT_EQ(counters.FileAccessErrors, 1);
  EXPECT_EQ(engine.run.log.lines(), std::vector<std::string>{"ERR:FILEACCESS " + asShown("/r/b") +
                                                             ": date outside the years 1 to 9999"});
}

TEST_F(SetDates, ACancelThreeLevelsDeepStopsEveryLevel) {
  for (const bool breadthFirst : {false, true}) {
    SCOPED_TRACE(breadthFirst ? "breadth first" : "depth first");
    file("/r/l1/l2/l3/f1");
    file("/r/l1/l2/l3/f2");
    file("/r/l1/l2/after");
    file("/r/z");
    ui.cancelAt = "/r/l1/l2/l3/f1";
    DateTimeValue base = at(2010, 1, 1);
    const RunCounters counters = breadthFirst ? SetDatesBreadthFirst(engine, "/r", base)
                                              : SetDatesDepthFirst(engine, "/r", base);
    EXPECT_TRUE(engine.run.CancelRequested);
    EXPECT_EQ(shown("/r/l1/l2/l3/f1"), "01.01.2010 00:00:00");
    EXPECT_EQ(shown("/r/l1/l2/l3/f2"), "01.01.2000 00:00:00");
    const auto& items = engine.undo.newest().Items;
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().FileName, "/r/l1/l2/l3/f1");
    EXPECT_EQ(counters.Files, static_cast<int>(items.size()));
    if (!breadthFirst) {
      EXPECT_EQ(shown("/r/z"), "01.01.2000 00:00:00");
      EXPECT_EQ(shown("/r/l1/l2/after"), "01.01.2000 00:00:00");
    }
  }
}

}  // namespace
}  // namespace tavik::engine
