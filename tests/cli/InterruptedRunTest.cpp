// A run that is stopped from outside (killed, interrupted, terminated) leaves a backup that holds
// every item it changed, which import-csv reads as it is and restores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

// Enough for the run to take a good part of a second, so that a signal meets it mid-run.
constexpr int kFiles = 10000;

class InterruptedRunTest : public CliFixture {
 protected:
  void SetUp() override {
    for (int i = 0; i < kFiles; ++i) {
      textFile("t/d" + std::to_string(i % 50) + "/f" + std::to_string(i) + ".txt",
               utc(2001, 1, 1 + i % 28, i % 24, i % 60, i % 60));
    }
    settle("t");
    m_before = snapshot(m_work / "t");
  }

  std::vector<std::string> setTree() const {
    return {"set-tree", "t",        "--date",     "2020-06-07", "--time",
            "08:09:10", "--backup", "backup.csv", "--yes"};
  }

  // Starts the run and waits until its backup holds a row, so a signal meets it mid-run.
  std::unique_ptr<CliProcess> startAndWaitForRows() const {
    auto process = std::make_unique<CliProcess>(setTree(), m_work.path(), m_config);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code error;
      const auto size = std::filesystem::file_size(m_work / "backup.csv", error);
      if (!error && size > 40) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return process;
  }

  // The paths the backup has a row for; every line must be whole.
  std::set<std::string> backedUp() const {
    const auto bytes = readWholeFile(m_work / "backup.csv");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_TRUE(text.ends_with("\r\n")) << "a row was cut";
    std::set<std::string> paths;
    for (const std::string& line : linesOf(text)) {
      if (line.rfind("\"file\"", 0) == 0 || line.size() < 2) continue;
      paths.insert(line.substr(1, line.find('"', 1) - 1));
    }
    return paths;
  }

  // Every item whose dates differ from before has its row.
  void expectEveryChangeBackedUp() const {
    const std::set<std::string> rows = backedUp();
    const auto now = snapshot(m_work / "t");
    int changed = 0;
    for (const auto& [name, state] : now) {
      if (state == m_before.at(name)) continue;
      ++changed;
      std::string path = m_work / ("t/" + name);
      if (state.directory) path += '/';
      EXPECT_TRUE(rows.contains(path)) << path << " changed without a row";
    }
    RecordProperty("changed", changed);
  }

  void expectRestoredByImport() const {
    const CliResult restored = run({"import-csv", "backup.csv", "--yes"});
    EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_EQ(snapshot(m_work / "t"), m_before);
  }

  void expectNoTemporaryFile() const {
    for (const auto& entry : std::filesystem::directory_iterator(m_work.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".backup.csv"))
          << entry.path() << " was left behind";
    }
  }

  std::map<std::string, ItemState> m_before;
};

TEST_F(InterruptedRunTest, AKilledRunLeavesABackupOfEveryItemItChanged) {
  auto process = startAndWaitForRows();
  process->signal(SIGKILL);
  const CliResult killed = process->wait();
  EXPECT_EQ(killed.status, -SIGKILL);
  expectEveryChangeBackedUp();
  expectRestoredByImport();
}

TEST_F(InterruptedRunTest, RepeatedInterruptsCancelCleanlyWithStatus130) {
  auto process = startAndWaitForRows();
  process->signal(SIGINT);
  process->signal(SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  process->signal(SIGINT);
  const CliResult cancelled = process->wait();
  EXPECT_EQ(cancelled.status, 130) << cancelled.err;
  EXPECT_THAT(cancelled.err, HasSubstr("Process cancelled."));
  // A cancelled run is never summarised as one without errors.
  EXPECT_THAT(cancelled.out, HasSubstr("The run was cancelled: "));
  EXPECT_THAT(cancelled.out, ::testing::Not(HasSubstr("without errors")));
  expectNoTemporaryFile();
  expectEveryChangeBackedUp();
  expectRestoredByImport();
}

TEST_F(InterruptedRunTest, TerminationAndHangupCancelLikeAnInterrupt) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    auto process = startAndWaitForRows();
    process->signal(signal);
    const CliResult cancelled = process->wait();
    EXPECT_EQ(cancelled.status, 130) << cancelled.err;
    expectEveryChangeBackedUp();
    expectRestoredByImport();
    std::filesystem::remove(m_work / "backup.csv");
  }
}

TEST_F(InterruptedRunTest, ABackupThatCannotBeCreatedStopsTheRunBeforeAnyChange) {
  std::vector<std::string> args = setTree();
  args[7] = "missing/backup.csv";
  const CliResult refused = run(args);
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.err, HasSubstr("Cannot create the backup file"));
  EXPECT_THAT(refused.err, HasSubstr("Nothing was changed."));
  EXPECT_THAT(refused.out, ::testing::Not(HasSubstr("processed")));
  EXPECT_EQ(snapshot(m_work / "t"), m_before);
}

// Photos whose date taken a killed run was changing: the backup takes every byte back.
class InterruptedPhotoRunTest : public CliFixture {};

TEST_F(InterruptedPhotoRunTest, AKilledRunsBackupPutsBackEveryByteOfThePhotos) {
  constexpr int kPhotos = 2000;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> photos;
  for (int i = 0; i < kPhotos; ++i) {
    const std::string path =
        photo("t/d" + std::to_string(i % 20) + "/p" + std::to_string(i) + ".jpg",
              utc(2001, 1, 1 + i % 28, i % 24, i % 60, i % 60));
    photos.emplace_back(path, readWholeFile(path));
  }
  settle("t");
  CliProcess process({"set-tree", "t", "--target", "exifdto,modified", "--date", "2020-06-07",
                      "--time", "08:09:10", "--backup", "backup.csv", "--yes"},
                     m_work.path(), m_config);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    if (std::filesystem::file_size(m_work / "backup.csv", error) > 400 && !error) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  process.signal(SIGKILL);
  process.wait();

  const CliResult restored = run({"import-csv", "backup.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  for (const auto& [path, bytes] : photos) {
    EXPECT_EQ(readWholeFile(path), bytes) << path;
  }
}

}  // namespace
}  // namespace tavik::testing
