// A video of many gigabytes costs what a small one costs: the media data is stepped over by its
// size, never read, and offsets beyond 4 GiB are read and patched like small ones. The files are
// sparse, so they take no disk space.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "QuickTimeFixture.h"
#include "media/video/QuickTimePatches.h"
#include "media/video/QuickTimeReader.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"

namespace tavik::media {
namespace {

using namespace tavik::testing;

constexpr std::uint64_t kCreated = 3'646'801'557;
constexpr std::uint64_t kModified = 3'646'801'558;
constexpr std::uint64_t kSmallMedia = 1u << 20;
constexpr std::uint64_t kHugeMedia = 10ull << 30;

// Counts what the reader asks of the file.
class CountingFile final : public platform::InputFile {
 public:
  explicit CountingFile(std::unique_ptr<platform::InputFile> file) : m_file(std::move(file)) {}
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) override {
    ++reads;
    bytesAsked += count;
    return m_file->read(offset, count, bytes);
  }
  int reads = 0;
  std::uint64_t bytesAsked = 0;

 private:
  std::unique_ptr<platform::InputFile> m_file;
};

Bytes theMovie() {
  return movie(
      {headerBox("mvhd", 0, kCreated, kModified),
       track(headerBox("tkhd", 0, kCreated, kModified), headerBox("mdhd", 1, kCreated, kModified)),
       appleMeta({{"com.apple.quicktime.creationdate", "2019-07-24T11:25:57+0300"}})});
}

enum class Order { MovieFirst, MediaFirst };

// ftyp, then the movie and a media data box of `mediaBytes` (64-bit size) in the order given; the
// media bytes are a hole in the file.
std::string writeSparseMovie(const TempDir& dir, const std::string& name, std::uint64_t mediaBytes,
                             Order order) {
  const std::string path = dir / name;
  const Bytes mediaHeader = join({u32(1), text("mdat"), u64(mediaBytes + 16)});
  const Bytes first = join({fileType(), order == Order::MovieFirst ? theMovie() : mediaHeader});
  const Bytes last = order == Order::MovieFirst ? mediaHeader : theMovie();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(first.data()),
            static_cast<std::streamsize>(first.size()));
  if (order == Order::MovieFirst) {
    out.write(reinterpret_cast<const char*>(last.data()),
              static_cast<std::streamsize>(last.size()));
    out.seekp(static_cast<std::streamoff>(first.size() + last.size() + mediaBytes - 1));
    out.put('\0');
  } else {
    out.seekp(static_cast<std::streamoff>(first.size() + mediaBytes));
    out.write(reinterpret_cast<const char*>(last.data()),
              static_cast<std::streamsize>(last.size()));
  }
  out.close();
  EXPECT_TRUE(out.good());
  return path;
}

struct Reading {
  QuickTimeDates dates;
  int reads = 0;
  std::uint64_t bytesAsked = 0;
};

Reading readCounting(platform::FileSystem& fs, const std::string& path) {
  std::uint64_t size = 0;
  EXPECT_TRUE(fs.fileSize(path, size));
  CountingFile file(fs.openForReading(path));
  Reading r;
  r.dates = readQuickTimeDates(file, size);
  r.reads = file.reads;
  r.bytesAsked = file.bytesAsked;
  return r;
}

TEST(QuickTimeLargeFileTest, TenGigabytesOfMediaCostTheReadsOfOneMegabyte) {
  TempDir dir;
  platform::DiskFileSystem fs;
  for (const Order order : {Order::MediaFirst, Order::MovieFirst}) {
    SCOPED_TRACE(order == Order::MediaFirst ? "media first" : "movie first");
    const Reading small = readCounting(fs, writeSparseMovie(dir, "small.mov", kSmallMedia, order));
    const Reading huge = readCounting(fs, writeSparseMovie(dir, "huge.mov", kHugeMedia, order));
    ASSERT_EQ(small.dates.status, QuickTimeStatus::Ok);
    ASSERT_EQ(huge.dates.status, QuickTimeStatus::Ok);
    EXPECT_EQ(huge.reads, small.reads);
    EXPECT_EQ(huge.bytesAsked, small.bytesAsked);
    EXPECT_LT(huge.bytesAsked, 1'024u);
    EXPECT_EQ(huge.dates.headerTimes.size(), 6u);
    EXPECT_EQ(huge.dates.texts.size(), 1u);
  }
}

TEST(QuickTimeLargeFileTest, DatesBeyondFourGigabytesAreReadAndPatchedInPlace) {
  TempDir dir;
  platform::DiskFileSystem fs;
  const std::string path = writeSparseMovie(dir, "huge.mov", kHugeMedia, Order::MediaFirst);
  const auto sizeBefore = std::filesystem::file_size(path);
  const QuickTimeDates dates = readQuickTimeDates(fs, path);
  ASSERT_EQ(dates.status, QuickTimeStatus::Ok);
  const std::uint64_t movieAt = 24 + 16 + kHugeMedia;  // behind ftyp and the media data
  EXPECT_EQ(dates.headerTimes[0].offset, movieAt + 8 + 12);

  const platform::TimeStamp newYear{1'577'836'800, 0};
  const QuickTimePatchPlan plan = planQuickTimeCreationTime(dates, newYear, 0);
  ASSERT_EQ(plan.status, QuickTimePlanStatus::Ok);
  ASSERT_EQ(plan.patches.size(), 4u);
  ASSERT_TRUE(fs.patchFile(path, plan.patches));

  const QuickTimeDates after = readQuickTimeDates(fs, path);
  EXPECT_EQ(after.movieCreationTime(), newYear);
  EXPECT_EQ(after.appleCreationDate(), (QuickTimeZonedTime{newYear, 3 * 3'600}));
  EXPECT_EQ(after.texts[0].text, "2020-01-01T03:00:00+0300");
  EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
}

}  // namespace
}  // namespace tavik::media
