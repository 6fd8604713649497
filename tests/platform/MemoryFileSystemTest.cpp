// The in-memory file system keeps the Windows-like semantics the engine tests rely on.
#include <gtest/gtest.h>

#include "platform/MemoryFileSystem.h"

namespace tavik::platform {
namespace {

const ItemTimes kTimes{{100, 1}, {200, 2}, {300, 3}};

TEST(MemoryFileSystem, ReadOnlyFilesRefuseWritesButDirectoriesDoNot) {
  MemoryFileSystem fs;
  fs.addFile("/d/ro.txt", {'a'}, kTimes, kAttrReadOnly);
  fs.addDirectory("/d/rodir", kTimes, kAttrReadOnly);
  ItemTimes changed = kTimes;
  changed.created.seconds = 50;
  EXPECT_FALSE(fs.writeTimes("/d/ro.txt", changed));
  EXPECT_TRUE(fs.writeTimes("/d/rodir/", changed));
  EXPECT_EQ(fs.times("/d/rodir").created.seconds, 50);
  const BytePatch patch{0, {'a'}, {'b'}};
  EXPECT_FALSE(fs.patchFile("/d/ro.txt", {&patch, 1}));
  EXPECT_FALSE(fs.deleteFile("/d/ro.txt"));
}

TEST(MemoryFileSystem, InjectedFailures) {
  MemoryFileSystem fs;
  fs.addFile("/d/closed.txt", {}, kTimes);
  fs.addFile("/d/locked.txt", {}, kTimes);
  fs.addFile("/d/gone.txt", {}, kTimes);
  fs.failOpen("/d/closed.txt");
  fs.failWrite("/d/locked.txt");
  fs.vanishAfterListing("/d/gone.txt");

  ItemTimes t;
  EXPECT_FALSE(fs.readTimes("/d/closed.txt", t));
  EXPECT_TRUE(fs.readTimes("/d/locked.txt", t));
  EXPECT_FALSE(fs.writeTimes("/d/locked.txt", t));

  std::vector<DirEntry> entries;
  ASSERT_TRUE(fs.listDirectory("/d", entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "gone.txt");
  EXPECT_FALSE(fs.readTimes("/d/gone.txt", t));
  fs.failList("/d");
  EXPECT_FALSE(fs.listDirectory("/d", entries));
}

TEST(MemoryFileSystem, ADerivedCreationTimeIsKeptAndPutBackButNeverSet) {
  MemoryFileSystem fs;
  fs.addFile("/d/a", {}, kTimes);
  fs.deriveCreationTime("/d/a");
  EXPECT_FALSE(fs.storesCreationTime("/d/a"));
  ItemTimes former;
  ASSERT_TRUE(fs.readTimes("/d/a", former));
  EXPECT_EQ(former.created, kTimes.modified);  // the earliest of the other times

  ItemTimes earlier = former;
  earlier.modified = {150, 0};
  ASSERT_TRUE(fs.writeTimes("/d/a", earlier));
  EXPECT_EQ(fs.times("/d/a").created, earlier.modified);  // the derived value moved with it
  EXPECT_TRUE(fs.writeTimes("/d/a", former));             // so the put-back keeps it
  EXPECT_EQ(fs.times("/d/a"), former);

  ItemTimes other = former;
  other.created = {50, 0};
  EXPECT_FALSE(fs.writeTimes("/d/a", other));
  EXPECT_EQ(fs.lastFailure().error, FsError::CreationTimeUnsupported);
  EXPECT_EQ(fs.times("/d/a"), former);
}

TEST(MemoryFileSystem, EnumeratesInCreationOrder) {
  MemoryFileSystem fs;
  fs.addFile("/d/b");
  fs.addDirectory("/d/c");
  fs.addFile("/d/a");
  std::vector<DirEntry> entries;
  ASSERT_TRUE(fs.listDirectory("/d", entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_TRUE(entries[1].attributes.directory());
  EXPECT_EQ(entries[2].name, "a");
}

}  // namespace
}  // namespace tavik::platform
