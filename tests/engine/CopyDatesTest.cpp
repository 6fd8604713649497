// Copying dates between trees, by relative path and by name and size.
#include "MemoryTree.h"
#include "engine/CopyDates.h"

namespace tavik::engine {
namespace {

using testing::asShown;
using testing::at;
using testing::kModifiedOnly;

class CopyDates : public testing::MemoryTree {
 protected:
  CopyDates() { targets(kModifiedOnly); }
};

TEST_F(CopyDates, ByPathPairsItemsByTheirRelativePath) {
  dir("/s", at(2001, 1, 1));
  file("/s/a.jpg", at(2002, 2, 2));
  file("/s/sub/b.jpg", at(2003, 3, 3));
  dir("/s/sub", at(2004, 4, 4));
  file("/t/a.jpg");
  file("/t/sub/b.jpg");
  engine.options.OptToolsSetDirTime = true;
  const RunCounters counters = CopyDatesByPath(engine, "/s", "/t");
  EXPECT_EQ(shown("/t/a.jpg"), "02.02.2002 00:00:00");
  EXPECT_EQ(shown("/t/sub/b.jpg"), "03.03.2003 00:00:00");
  EXPECT_EQ(shown("/t/"), "01.01.2001 00:00:00");
  EXPECT_EQ(shown("/t/sub/"), "04.04.2004 00:00:00");
  EXPECT_EQ(counters, (RunCounters{2, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(engine.undo.newest().Items.size(), 4u);
}

TEST_F(CopyDates, ByPathCopiesKindToKind) {
  fs.addFile("/s/a", {}, {stamp(at(2001, 1, 1)), stamp(at(2002, 2, 2)), stamp(at(2003, 3, 3))});
  file("/t/a");
  targets({true, false, false, false, false, false});
  CopyDatesByPath(engine, "/s", "/t");
  EXPECT_EQ(shown("/t/a", DateKind::Created), "01.01.2001 00:00:00");
  EXPECT_EQ(shown("/t/a", DateKind::Modified), "01.01.2000 00:00:00");
}

TEST_F(CopyDates, ByPathCountsAMissingTargetAsAnAccessError) {
  file("/s/sub/b.jpg");
  dir("/t");
  const RunCounters counters = CopyDatesByPath(engine, "/s/", "/t/");
  EXPECT_EQ(counters.FileAccessErrors, 1);
  EXPECT_EQ(engine.run.log.lines(),
            std::vector<std::string>{"ERR:FILEACCESS " + asShown("/t/sub/b.jpg") + ": not found"});
}

TEST_F(CopyDates, ByNameAndSizeTheFirstSourceMetWins) {
  file("/s/x/img.jpg", at(2001, 1, 1), 0, 5000);
  file("/s/y/img.jpg", at(2002, 2, 2), 0, 5000);
  file("/t/img.jpg", at(2000, 1, 1), 0, 5000);
  file("/t/deep/IMG.JPG", at(2000, 1, 1), 0, 5000);
  file("/t/img2/img.jpg", at(2000, 1, 1), 0, 5001);
  const RunCounters counters = CopyDatesByNameSize(engine, "/s", "/t");
  EXPECT_EQ(shown("/t/img.jpg"), "01.01.2001 00:00:00");
  EXPECT_EQ(shown("/t/deep/IMG.JPG"), "01.01.2001 00:00:00");
  EXPECT_EQ(shown("/t/img2/img.jpg"), "01.01.2000 00:00:00");
  EXPECT_EQ(counters, (RunCounters{3, 3, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(engine.run.log.lines(),
            (std::vector<std::string>{"Source files are being read...",
                                      "Target files are being written...",
                                      "ERR:NOSOURCE " + asShown("/t/img2/img.jpg") +
                                          ": no source file of this name and size"}));
}

TEST_F(CopyDates, ByNameAndSizeTheTargetsBecomeTheSourceKind) {
  fs.addFile("/s/a", {}, {stamp(at(2001, 1, 1)), stamp(at(2002, 2, 2)), stamp(at(2003, 3, 3))});
  file("/t/a");
  targets({true, false, false, false, false, false});
  CopyDatesByNameSize(engine, "/s", "/t");
  EXPECT_TRUE(engine.options.OptTarget_Source);
  EXPECT_EQ(engine.options.TargetSet(), kModifiedOnly);
  EXPECT_EQ(shown("/t/a", DateKind::Modified), "02.02.2002 00:00:00");
  EXPECT_EQ(shown("/t/a", DateKind::Created), "01.01.2000 00:00:00");
}

TEST_F(CopyDates, ACancelWhileIndexingWritesNothing) {
  file("/s/a");
  file("/s/b");
  file("/t/a", at(2005, 5, 5));
  ui.cancelAt = "/s/a";
  const RunCounters counters = CopyDatesByNameSize(engine, "/s", "/t");
  EXPECT_EQ(counters, RunCounters{});
  EXPECT_EQ(shown("/t/a"), "05.05.2005 00:00:00");
  EXPECT_EQ(fs.writeCount(), 0);
}

}  // namespace
}  // namespace tavik::engine
