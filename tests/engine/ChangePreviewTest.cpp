// The record of a trial run: each item written becomes a row of its dates before and after, read
// from the trial's file system, while the files themselves stay as they are.
#include "MemoryTree.h"
#include "engine/ChangePreview.h"
#include "engine/ItemDateIO.h"
#include "platform/DryRunFileSystem.h"

namespace tavik::engine {
namespace {

using testing::at;
using testing::kModifiedOnly;

// Two engines share fs: `engine` from MemoryTree works on it directly, while `trial` works through
// a DryRunFileSystem layered on it. `preview` follows `trial`.
class ChangePreviewTest : public testing::MemoryTree {
 protected:
  // targets() runs before the copy, so the options `trial` receives already hold the modified-only
  // selection.
  ChangePreviewTest() {
    targets(kModifiedOnly);
    trial.options = engine.options;
  }

  // Members are built in the order they are declared, and each of these takes the one declared
  // before it, so this order must stay.
  platform::DryRunFileSystem trialFiles{fs};
  testing::ScriptedUserInterface trialUser;
  Engine trial{trialFiles, trialUser};
  ChangePreview preview{trial};
};

TEST_F(ChangePreviewTest, RowsHoldTheChangedItemsAndTheDiskStaysAsItWas) {
  file("/d/a.txt", at(2000, 1, 1));
  file("/d/b.txt", at(2020, 5, 6, 7, 8, 9));
  DateTimeValue base = at(2020, 5, 6, 7, 8, 9);
  SetDatesForFiles(trial, {"/d/a.txt", "/d/b.txt"}, base);
  preview.settle();

  ASSERT_EQ(preview.rows().size(), 1u);
  const ChangedItem& row = preview.rows()[0];
  EXPECT_EQ(row.path, "/d/a.txt");
  EXPECT_EQ(row.before[DateKind::Modified], at(2000, 1, 1));
  EXPECT_EQ(row.after[DateKind::Modified], at(2020, 5, 6, 7, 8, 9));
  EXPECT_TRUE(isSet(row.changed, DateKind::Modified));
  EXPECT_FALSE(isSet(row.changed, DateKind::Created));
  EXPECT_EQ(preview.unchanged(), 1u);
  // shown() reads through fs, not the trial's file system, so this proves the write never reached
  // the file.
  EXPECT_EQ(shown("/d/a.txt"), "01.01.2000 00:00:00");
}

TEST_F(ChangePreviewTest, AnItemWrittenAgainKeepsItsRowWithItsLastDates) {
  file("/d/a.txt", at(2000, 1, 1));
  // WriteItemDates is called without SetDatesForFiles, so the run and its changes are started by
  // hand first.
  trial.StartRun();
  trial.StartChanges();
  ItemDates dates;
  for (const DateTimeValue value : {at(2010, 1, 1), at(2011, 2, 2)}) {
    dates[DateKind::Modified] = value;
    ASSERT_TRUE(WriteItemDates(trial, "/d/a.txt", dates, ItemKind::File, trial.run.counters));
    // settle() runs after each write, so the second write lands on a row that already exists.
    preview.settle();
  }

  ASSERT_EQ(preview.rows().size(), 1u);
  EXPECT_EQ(preview.rows()[0].before[DateKind::Modified], at(2000, 1, 1));
  EXPECT_EQ(preview.rows()[0].after[DateKind::Modified], at(2011, 2, 2));
  EXPECT_EQ(preview.rowsRewritten(), 1u);
}

}  // namespace
}  // namespace tavik::engine
