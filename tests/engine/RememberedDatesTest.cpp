// Remembered dates, write-back and undo.
#include "MemoryTree.h"
#include "engine/RememberedDates.h"
#include "engine/SetDates.h"
#include "engine/SingleItem.h"

namespace tavik::engine {
namespace {

using testing::at;
using testing::kModifiedOnly;

class Remembered : public testing::MemoryTree {
 protected:
  Remembered() {
    file("/p/a", at(2001, 1, 1));
    file("/p/b", at(2002, 2, 2));
    file("/p/c", at(2003, 3, 3));
  }
  void touchAll(DateTimeValue value) {
    DateTimeValue base = value;
    SetDatesForFiles(engine, {"/p/a", "/p/b", "/p/c"}, base);
  }
};

TEST_F(Remembered, WritingBackRestoresTheRememberedDates) {
  StartRemembering(engine);
  RememberFiles(engine, {"/p/a", "/p/b", "/p/c"});
  touchAll(at(2020, 1, 1));
  const std::size_t entries = engine.undo.size();
  const RunCounters counters = WriteBackRemembered(engine);
  EXPECT_EQ(shown("/p/a"), "01.01.2001 00:00:00");
  EXPECT_EQ(shown("/p/c"), "03.03.2003 00:00:00");
  EXPECT_EQ(counters.Files, 3);
  EXPECT_EQ(engine.undo.size(), entries + 1);
  EXPECT_EQ(engine.undo.newest().Items.size(), 3u);
  EXPECT_EQ(ui.progressShown, 1);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0],
            "For processing, the options will be adjusted as follows:\r\n\r\n"
            "Target date:\r\n- Modified\r\n");
  EXPECT_EQ(engine.RememberList->size(), 3u);  // can be written back again
}

TEST_F(Remembered, ADeclinedWriteBackChangesNothing) {
  StartRemembering(engine);
  RememberFiles(engine, {"/p/a"});
  touchAll(at(2020, 1, 1));
  ui.answer = false;
  const int writes = fs.writeCount();
  EXPECT_EQ(WriteBackRemembered(engine), RunCounters{});
  EXPECT_EQ(fs.writeCount(), writes);
  EXPECT_EQ(ui.progressShown, 0);
  EXPECT_EQ(shown("/p/a"), "01.01.2020 00:00:00");
}

TEST_F(Remembered, RememberedKindsOfAListAndOfATree) {
  targets({true, false, false, false, false, false});  // source stays "modified"
  StartRemembering(engine);
  RememberFiles(engine, {"/p/a"});
  EXPECT_EQ(engine.RememberedKinds, kModifiedOnly);

  targets({true, false, false, false, false, false});
  StartRemembering(engine);
  RememberTree(engine, "/p");
  EXPECT_EQ(engine.RememberedKinds, (KindFlags{true, false, false, false, false, false}));
  EXPECT_EQ(engine.RememberList->size(), 4u);
  EXPECT_EQ(engine.RememberList->front().FileName, "/p/");
  EXPECT_TRUE(engine.RememberList->front().IsDir);
}

TEST_F(Remembered, RememberedDirectoriesAreWrittenBackOnlyWithTheOption) {
  dir("/p", at(1999, 9, 9));
  StartRemembering(engine);
  RememberTree(engine, "/p");
  engine.options.OptToolsSetDirTime = true;
  DateTimeValue base = at(2020, 1, 1);
  SetDatesDepthFirst(engine, "/p", base);
  engine.options.OptToolsSetDirTime = false;
  EXPECT_EQ(WriteBackRemembered(engine).Dirs, 0);
  EXPECT_EQ(shown("/p/"), "01.01.2020 00:00:00");
  engine.options.OptToolsSetDirTime = true;
  EXPECT_EQ(WriteBackRemembered(engine).Dirs, 1);
  EXPECT_EQ(shown("/p/"), "09.09.1999 00:00:00");
}

TEST_F(Remembered, UndoAsksWithCountAndTimeAndRestoresInRecordedOrder) {
  engine.StartRun();
  engine.undo.OpenUndoEntry(kModifiedOnly, at(2011, 3, 5, 14, 20));
  // The same file written twice in one run: the first recorded dates win.
  ASSERT_TRUE(SaveFileDate(engine, "/p/a", RunScope::RunInProgress, at(2015, 5, 5)));
  ASSERT_TRUE(SaveFileDate(engine, "/p/a", RunScope::RunInProgress, at(2016, 6, 6)));
  ASSERT_TRUE(SaveFileDate(engine, "/p/b", RunScope::RunInProgress, at(2016, 6, 6)));
  const RunCounters counters = UndoLastEntry(engine);
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0],
            "Undo 3 changes, processed on 05.03.2011 14:20:00 ?\r\n\r\n"
            "Target date:\r\n- Modified\r\n");
  EXPECT_EQ(shown("/p/a"), "05.05.2015 00:00:00");
  EXPECT_EQ(shown("/p/b"), "02.02.2002 00:00:00");
  EXPECT_EQ(counters.Files, 3);
  EXPECT_FALSE(engine.undo.UndoAvailable());
  EXPECT_TRUE(engine.options.OptUndo);
}

TEST_F(Remembered, ACancelledUndoKeepsItsEntry) {
  touchAll(at(2020, 1, 1));
  ui.cancelAt = "/p/a";
  UndoLastEntry(engine);
  EXPECT_TRUE(engine.undo.UndoAvailable());
  EXPECT_EQ(shown("/p/b"), "01.01.2020 00:00:00");
  ui.cancelAt.clear();
  UndoLastEntry(engine);
  EXPECT_FALSE(engine.undo.UndoAvailable());
  EXPECT_EQ(shown("/p/a"), "01.01.2001 00:00:00");
  EXPECT_EQ(shown("/p/b"), "02.02.2002 00:00:00");
}

TEST_F(Remembered, ADeclinedUndoKeepsEverything) {
  touchAll(at(2020, 1, 1));
  ui.answer = false;
  EXPECT_EQ(UndoLastEntry(engine), RunCounters{});
  EXPECT_TRUE(engine.undo.UndoAvailable());
  EXPECT_EQ(ui.progressShown, 0);
}

}  // namespace
}  // namespace tavik::engine
