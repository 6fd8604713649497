// The single-item save: read-only files refused or unlocked and locked again, failures counted
// once, and a list saved as one run.
#include "MemoryTree.h"
#include "engine/SaveItem.h"

namespace tavik::engine {
namespace {

using testing::at;
using testing::kModifiedOnly;

class SaveItem : public testing::MemoryTree {
 protected:
  SaveItem() { targets(kModifiedOnly); }
};

TEST_F(SaveItem, AReadOnlyFileIsWrittenOnlyWhenAllowedAndStaysReadOnly) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "write-protected files allowed" : "not allowed");
    file("/d/ro.txt", at(2000, 1, 1), platform::kAttrReadOnly);
    engine.options.OptWriteProtected = allowed;

    const SaveResult result =
        SaveSingleItem(engine, "/d/ro.txt", ItemKind::File, at(2020, 5, 6, 7, 8, 9));
    EXPECT_EQ(result, allowed ? SaveResult::Saved : SaveResult::WriteProtected);
    EXPECT_EQ(shown("/d/ro.txt"), allowed ? "06.05.2020 07:08:09" : "01.01.2000 00:00:00");
    EXPECT_EQ(fs.attributeBits("/d/ro.txt") & platform::kAttrReadOnly, platform::kAttrReadOnly);
    EXPECT_EQ(engine.run.counters.WriteProtected, allowed ? 0 : 1);
    EXPECT_EQ(engine.run.counters.FileAccessErrors, 0);
  }
}

TEST_F(SaveItem, AFileThatCannotBeLockedAgainIsReported) {
  file("/d/ro.txt", at(2000, 1, 1), platform::kAttrReadOnly);
  engine.options.OptWriteProtected = true;
  // The unlock and the write of the times go through; from then on the file refuses writes.
  fs.beforeStep(platform::MemoryFileSystem::Step::WriteTimes, "/d/ro.txt",
                [&] { fs.failWrite("/d/ro.txt"); });
  static_cast<void>(SaveSingleItem(engine, "/d/ro.txt", ItemKind::File, at(2020, 5, 6, 7, 8, 9)));
  EXPECT_EQ(shown("/d/ro.txt"), "06.05.2020 07:08:09");
  EXPECT_EQ(fs.attributeBits("/d/ro.txt") & platform::kAttrReadOnly, 0u);
  EXPECT_EQ(engine.run.counters.FileAccessErrors, 1);
  EXPECT_EQ(engine.run.log.lines(),
            std::vector<std::string>{
                "ERR:FILEACCESS " + testing::asShown("/d/ro.txt") +
                ": it could not be made read-only again: " + testing::injectedFailureText()});
}

TEST_F(SaveItem, ADirectoryWithoutAFileSystemTargetFailsAndCountsOnce) {
  dir("/d");
  targets({false, false, false, true, false, false});
  EXPECT_EQ(SaveSingleItem(engine, "/d", ItemKind::Directory, at(2020, 1, 1)), SaveResult::Failed);
  EXPECT_EQ(engine.run.counters.DirAccessErrors, 1);
}

TEST_F(SaveItem, AListIsOneRunWithOneUndoEntry) {
  file("/d/a.txt");
  file("/d/ro.txt", at(2000, 1, 1), platform::kAttrReadOnly);
  dir("/d/sub");
  const RunCounters counters =
      SaveEachItem(engine, {"/d/a.txt", "/d/ro.txt", "/d/sub"}, at(2020, 1, 1, 12));
  EXPECT_EQ(counters.Files, 2);
  EXPECT_EQ(counters.Dirs, 1);
  EXPECT_EQ(counters.WriteProtected, 1);
  EXPECT_EQ(shown("/d/a.txt"), "01.01.2020 12:00:00");
  EXPECT_EQ(shown("/d/sub"), "01.01.2020 12:00:00");
  EXPECT_EQ(engine.undo.size(), 1u);
  EXPECT_EQ(engine.undo.newest().Items.size(), 2u);
}

}  // namespace
}  // namespace tavik::engine
