// The trial file system: real files are read, every write stays in memory and is seen by later
// reads, and the refusals of the real file system are kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "CliRunner.h"
#include "platform/DiskFileSystem.h"
#include "platform/DryRunFileSystem.h"
#include "support/TempDir.h"

namespace tavik::platform {
namespace {

using tavik::testing::TempDir;

// Turns each char of the text into one byte, so expected contents compare as byte vectors;
// "0123456789" gives ten bytes.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Each test gets a temporary folder holding d/photo.jpg with ten digit bytes, a DryRunFileSystem
// built on a DiskFileSystem, and a snapshot of the disk that is compared again when the test ends.
class DryRunFileSystemTest : public ::testing::Test {
 protected:
  // Every change to the disk must happen here, before the snapshot on the last line; anything
  // changed later is counted against the dry run by the destructor.
  DryRunFileSystemTest() {
    m_file = m_dir.writeFile("d/photo.jpg", bytes("0123456789"));
    // The first stamp becomes the file's modified time: the rename test later reads
    // {1'600'000'000, 5} back as modified.
    tavik::testing::setTimes(m_file, {1'600'000'000, 5}, {1'600'000'100, 7});
    // Listing a folder must not move its access time: keep it ahead of its change time.
    const TimeStamp ahead{static_cast<std::int64_t>(std::time(nullptr)) + 3600, 0};
    // Both the listed folder and the root sit inside the snapshot, so both get fixed times that a
    // listing must leave as they are.
    for (const std::string& dir : {m_dir / "d", m_dir.path()}) {
      tavik::testing::setTimes(dir, {1'600'000'000, 0}, ahead);
    }
    // Taken last, after all setup writes, so it records exactly the state the run must leave
    // untouched.
    m_before = tavik::testing::snapshot(m_dir.path());
  }
  // Runs after every test body while m_dir still exists, so a call that reached the disk fails the
  // test even when all its own checks passed.
  ~DryRunFileSystemTest() override {
    EXPECT_EQ(tavik::testing::snapshot(m_dir.path()), m_before) << "the disk was touched";
  }

  TempDir m_dir;
  std::string m_file;
  // The read-only test replaces this after its own chmod, so that change is not blamed on the dry
  // run.
  std::map<std::string, tavik::testing::ItemState> m_before;
  // Declared before m_fs, which is built on it, so it is constructed first and destroyed after
  // m_fs.
  DiskFileSystem m_disk;
  DryRunFileSystem m_fs{m_disk};
};

// None of these writes reach the disk (the destructor checks), yet each later read sees them.
TEST_F(DryRunFileSystemTest, TimesAndPatchesAreSeenByLaterReadsOnly) {
  // All three stamps are far from the file's setup times, so a matching read can only come from
  // the in-memory write.
  const ItemTimes written{{1, 0}, {2'000'000'000, 9}, {2'000'000'001, 0}};
  ASSERT_TRUE(m_fs.writeTimes(m_file, written));
  ItemTimes read;
  ASSERT_TRUE(m_fs.readTimes(m_file, read));
  EXPECT_EQ(read, written);

  // At offset 3 the bytes "345" are expected and replaced by "abc", giving "012abc6789".
  const BytePatch patch{3, bytes("345"), bytes("abc")};
  ASSERT_TRUE(m_fs.patchFile(m_file, {&patch, 1}));
  std::vector<std::uint8_t> content;
  // Offset 2, length 3: the read spans the patch edge and joins the unpatched '2' with the patched
  // "ab".
  ASSERT_TRUE(m_fs.readBytes(m_file, 2, 3, content));
  EXPECT_EQ(content, bytes("2ab"));
  // A length of 100 on a ten-byte file returns the ten bytes rather than failing.
  ASSERT_TRUE(m_fs.readBytes(m_file, 0, 100, content));
  EXPECT_EQ(content, bytes("012abc6789"));

  // After the first patch, offset 3 holds "abc", not "345", so the expected bytes no longer match
  // and the patch is refused.
  const BytePatch stale{3, bytes("345"), bytes("xyz")};
  EXPECT_FALSE(m_fs.patchFile(m_file, {&stale, 1})) << "the bytes there changed";
  // A refused patch leaves no part of itself behind.
  ASSERT_TRUE(m_fs.readBytes(m_file, 0, 100, content));
  EXPECT_EQ(content, bytes("012abc6789"));
}

TEST_F(DryRunFileSystemTest, AReadOnlyFileRefusesUntilUnlockedInMemory) {
  // The test itself changes the disk here, before the snapshot is taken again.
  std::filesystem::permissions(m_file, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // Re-snapshot so only changes made after the chmod are compared at the end.
  m_before = tavik::testing::snapshot(m_dir.path());
  const BytePatch patch{0, bytes("0"), bytes("X")};
  // Writing times, patching and creating over the existing file are refused, as the real file
  // system refuses them for a read-only file.
  EXPECT_FALSE(m_fs.writeTimes(m_file, {}));
  EXPECT_FALSE(m_fs.patchFile(m_file, {&patch, 1}));
  EXPECT_EQ(m_fs.createFile(m_file), nullptr);

  platform::Attributes attributes;
  ASSERT_TRUE(m_fs.readAttributes(m_file, attributes));
  ASSERT_TRUE(attributes.readOnly());
  // Only kAttrReadOnly is cleared in a copy; every other bit is written back unchanged.
  platform::Attributes unlocked = attributes;
  unlocked.bits &= ~platform::kAttrReadOnly;
  ASSERT_TRUE(m_fs.writeAttributes(m_file, unlocked));
  // The same patch refused above now succeeds, because the unlock holds in memory even though the
  // disk file stays read-only.
  EXPECT_TRUE(m_fs.patchFile(m_file, {&patch, 1}));

  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(m_fs.listDirectory(m_dir / "d", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].attributes.readOnly()) << "listings show the pretend attributes";
  // 0200 is the owner-write bit; the listing's mode must agree with its readOnly flag.
  EXPECT_NE(entries[0].attributes.mode & 0200, 0u);
}

TEST_F(DryRunFileSystemTest, CreatedAndDeletedFilesExistOnlyInTheRun) {
  auto out = m_fs.createFile(m_dir / "d/out.csv");
  ASSERT_NE(out, nullptr);
  out->write(bytes("a,b"));
  // After the commit, isFile, fileSize and createdContent all see the three bytes "a,b".
  ASSERT_TRUE(out->commit());
  EXPECT_TRUE(m_fs.isFile(m_dir / "d/out.csv"));
  std::uint64_t size = 0;
  ASSERT_TRUE(m_fs.fileSize(m_dir / "d/out.csv", size));
  EXPECT_EQ(size, 3u);
  // Checked for null first, because the next line dereferences it.
  ASSERT_NE(m_fs.createdContent(m_dir / "d/out.csv"), nullptr);
  EXPECT_EQ(*m_fs.createdContent(m_dir / "d/out.csv"), bytes("a,b"));

  // "nowhere" exists neither on disk nor in the run, so creation fails; createDirectories then
  // makes both levels in memory, and creating under them works.
  EXPECT_EQ(m_fs.createFile(m_dir / "nowhere/out.csv"), nullptr);
  ASSERT_TRUE(m_fs.createDirectories(m_dir / "new/deeper"));
  EXPECT_TRUE(m_fs.isDirectory(m_dir / "new/deeper"));
  EXPECT_NE(m_fs.createFile(m_dir / "new/deeper/x"), nullptr);

  // Deleting a real file only hides it: exists turns false and the listing of d shows out.csv
  // alone.
  ASSERT_TRUE(m_fs.deleteFile(m_file));
  EXPECT_FALSE(m_fs.exists(m_file));
  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(m_fs.listDirectory(m_dir / "d", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "out.csv");
}

TEST_F(DryRunFileSystemTest, RenamedFilesAreReadUnderTheirNewNamesAndSwapsWork) {
  const std::string other = m_dir / "d/other.jpg";
  auto out = m_fs.createFile(other);
  ASSERT_NE(out, nullptr);
  out->write(bytes("made in the run"));
  ASSERT_TRUE(out->commit());
  // A swap through a third name, as the renames of a run make it.
  const std::string spare = m_dir / "d/.spare";
  // photo.jpg goes to .spare, other.jpg to photo.jpg, .spare to other.jpg; each target is free
  // when its rename happens.
  ASSERT_TRUE(m_fs.renameFile(m_file, spare));
  ASSERT_TRUE(m_fs.renameFile(other, m_file));
  ASSERT_TRUE(m_fs.renameFile(spare, other));
  std::vector<std::uint8_t> content;
  ASSERT_TRUE(m_fs.readBytes(m_file, 0, 100, content));
  EXPECT_EQ(content, bytes("made in the run"));
  ASSERT_TRUE(m_fs.readBytes(other, 0, 100, content));
  EXPECT_EQ(content, bytes("0123456789"));
  ItemTimes times;
  // Times travel with the content: other.jpg now reports the disk file's modified stamp.
  ASSERT_TRUE(m_fs.readTimes(other, times));
  EXPECT_EQ(times.modified, (TimeStamp{1'600'000'000, 5}));
  EXPECT_FALSE(m_fs.exists(spare));
  std::vector<platform::DirEntry> entries;
  ASSERT_TRUE(m_fs.listDirectory(m_dir / "d", entries));
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  // Exactly two names, with no trace of .spare.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("photo.jpg", "other.jpg"));

  // The target already exists, so the rename fails with AlreadyExists; renaming .spare, which is
  // gone, fails with NotFound.
  EXPECT_FALSE(m_fs.renameFile(m_file, other));
  EXPECT_EQ(m_fs.lastFailure().error, platform::FsError::AlreadyExists);
  EXPECT_FALSE(m_fs.renameFile(spare, m_dir / "d/x.jpg"));
  EXPECT_EQ(m_fs.lastFailure().error, platform::FsError::NotFound);
}

}  // namespace
}  // namespace tavik::platform
