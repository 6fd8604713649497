// A process killed while it writes a file anew, or a file createFile makes, leaves nothing
// behind: the former file stays whole and no temporary file lies beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/PosixFileSystem.h"
#include "support/TempDir.h"

namespace tavik::platform {
namespace {

using testing::readWholeFile;
using testing::TempDir;

// Writes past this size raise SIGXFSZ, which the child turns into a SIGKILL of itself: so the
// kill meets it inside the write, whatever the machine's speed.
constexpr rlim_t kSizeLimit = 64 * 1024;
const std::vector<std::uint8_t> kBig(1024 * 1024, 'n');

void killOnTheSpot(int) { ::kill(::getpid(), SIGKILL); }

// Runs `write` in a child process that is killed when its write grows past kSizeLimit; returns
// the child's status.
int runKilledAtTheWrite(const std::function<void()>& write) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, killOnTheSpot);
    const rlimit limit{kSizeLimit, kSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    write();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(NewFile, AProcessKilledWhileItWritesLeavesTheFormerFileAndNoTemporaryOne) {
  struct Case {
    const char* name;
    std::function<void(PosixFileSystem&, const std::string& file)> write;
  };
  const Case cases[] = {
      {"a file written anew",
       [](PosixFileSystem& fs, const std::string& file) {
         FileSystem::ReplaceReport report;
         fs.replaceFile(file, kBig, report);
       }},
      {"a file created over it",
       [](PosixFileSystem& fs, const std::string& file) {
         const auto out = fs.createFile(file);
         out->write(kBig);
         out->flush();
       }},
      {"a new file",
       [](PosixFileSystem& fs, const std::string& file) {
         const auto out = fs.createFile(file + ".csv");
         out->write(kBig);
         out->flush();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.writeFile("photo.png", {'o', 'l', 'd'});
    const int status = runKilledAtTheWrite([&] {
      PosixFileSystem fs;
      c.write(fs, file);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(readWholeFile(file), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"photo.png"});
  }
}

}  // namespace
}  // namespace tavik::platform
