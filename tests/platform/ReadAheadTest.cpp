// The read-ahead pool: it reads what the run is about to read and changes nothing, not even an
// access time, whatever the run does with its plan.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/ReadAhead.h"
#include "support/TempDir.h"

namespace tavik::platform {
namespace {

using testing::setTimes;
using testing::statTimes;
using testing::TempDir;

TEST(ReadAhead, ReadsAheadWithoutChangingAnyTimeWhateverTheRunDoes) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    const std::string file =
        dir.writeFile(std::to_string(i) + ".jpg", std::vector<std::uint8_t>(20'000, 'x'));
    // An access time older than the modified time is what a plain read would move.
    setTimes(file, TimeStamp{1'600'000'000, 5}, TimeStamp{1'500'000'000, 7});
    // Out of the cache where the system lets it go, so that the pool has something to read.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOATIME);
    if (fd >= 0) {
      ::fdatasync(fd);
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      ::close(fd);
    }
    files.push_back(file);
  }
  std::string missing = dir.path();
  missing += "/missing";
  files.push_back(missing);
  const std::vector<ItemTimes> before = [&] {
    std::vector<ItemTimes> times;
    for (std::size_t i = 0; i + 1 < files.size(); ++i) times.push_back(statTimes(files[i]));
    return times;
  }();
  {
    ReadAhead pool(8);
    // A plan followed to its end, one replaced halfway, and one left behind when the pool
    // stops.
    pool.plan(files, RunReads::Content);
    for (std::size_t i = 0; i < files.size(); ++i) pool.reached(i);
    pool.plan(files, RunReads::Times);
    pool.reached(3);
    pool.plan(files, RunReads::Content);
    pool.reached(1);
    // Time for the threads to read what the last plan lets them.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (std::size_t i = 0; i + 1 < files.size(); ++i) EXPECT_EQ(statTimes(files[i]), before[i]);
}

TEST(ReadAhead, ADepthOfZeroStartsNothing) {
  ReadAhead pool(0);
  pool.plan({"/nonexistent"}, RunReads::Content);
  pool.reached(0);
  EXPECT_EQ(pool.depth(), 0u);
}

}  // namespace
}  // namespace tavik::platform
