// Batch runs over a generated tree of 100,000 files (100 folders of 10 folders of 100 files),
// on real files and in memory. Per-item figures compare with the bare statx + utimensat loop
// of item_dates_bench; `heap_peak_kB` is the largest heap figure seen by the per-item pump.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/CopyDates.h"
#include "engine/CsvFiles.h"
#include "engine/DirDates.h"
#include "engine/Engine.h"
#include "engine/SetDates.h"
#include "platform/DiskFileSystem.h"
#include "platform/HeapUsage.h"
#include "platform/MemoryFileSystem.h"

namespace {

using namespace tavik;

// The generated tree is 100 top folders, each holding 10 middle folders, each holding 100 files,
// so kItems is 100 × 10 × 100 = 100,000 files on each side; folders are not counted in it.
constexpr int kTop = 100, kMiddle = 10, kFiles = 100;
constexpr int kItems = kTop * kMiddle * kFiles;

// Samples the heap every 1024 pumps, as a progress window's timer would.
class HeapWatch final : public engine::UserInterface {
 public:
  // The counter is incremented before the mask test, so the heap is sampled on pumps 1024, 2048
  // and so on; a run with fewer than 1024 pumps leaves the peak at 0.
  void processMessages() override {
    if ((++m_pumps & 1023) == 0) m_peak = std::max(m_peak, platform::heapBytesInUse());
  }
  // Every question the engine asks is answered with true, so no run stops to wait for an answer.
  bool ask(const std::string&, engine::QuestionKind) override { return true; }
  // Messages and progress are discarded, so the timing holds only the engine's work and the heap
  // sampling.
  void showMessage(const std::string&, engine::MessageKind) override {}
  void showProgress() override {}
  // The peak is in bytes; BM_Batch turns it into kB.
  std::uint64_t peak() const { return m_peak; }

 private:
  std::uint64_t m_pumps = 0;
  std::uint64_t m_peak = 0;
};

// Builds a path relative to a side root, for example (3, 7, 42) gives "/d3/e7/photo42.jpg"; the
// leading slash lets callers append it straight to "/src" or a disk root.
std::string fileName(int t, int m, int f) {
  return "/d" + std::to_string(t) + "/e" + std::to_string(m) + "/photo" + std::to_string(f) +
         ".jpg";
}

// Two identical trees ("src" and "dst") on disk, made once and removed at exit.
class RealTrees {
 public:
  // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's writable buffer; the
  // loops then make 2 × 100,000 empty files.
  RealTrees() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik-batch-XXXXXX").string();
    m_root = ::mkdtemp(templ.data());
    for (const char* side : {"/src", "/dst"}) {
      for (int t = 0; t < kTop; ++t) {
        for (int m = 0; m < kMiddle; ++m) {
          // create_directories also makes the top folder when its first middle folder is made.
          std::filesystem::create_directories(m_root + side + "/d" + std::to_string(t) + "/e" +
                                              std::to_string(m));
          for (int f = 0; f < kFiles; ++f) {
            // Opening with O_CREAT and closing at once leaves an empty file with mode 0644.
            const int fd = ::open((m_root + side + fileName(t, m, f)).c_str(),
                                  O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ::close(fd);
          }
        }
      }
    }
  }
  ~RealTrees() { std::filesystem::remove_all(m_root); }
  // The CSV path is also made with this, so the CSV lies in the temporary root beside the trees
  // and is removed with them.
  std::string path(const char* side) const { return m_root + side; }

 private:
  std::string m_root;
};

// The trees are built on the first call, so memory runs never touch the disk, and all real runs
// share them: each one sees the dates left by the runs before it.
const RealTrees& realTrees() {
  static const RealTrees trees;
  return trees;
}

// Each memory benchmark gets a fresh file system in which every file has no content and the same
// three times.
std::unique_ptr<platform::MemoryFileSystem> memoryTrees() {
  auto fs = std::make_unique<platform::MemoryFileSystem>();
  const platform::ItemTimes times{{1'500'000'000, 0}, {1'500'000'000, 0}, {1'500'000'000, 0}};
  for (const char* side : {"/src", "/dst"}) {
    for (int t = 0; t < kTop; ++t) {
      for (int m = 0; m < kMiddle; ++m) {
        for (int f = 0; f < kFiles; ++f) fs->addFile(side + fileName(t, m, f), {}, times);
      }
    }
  }
  return fs;
}

enum class Run {
  DepthFirst,
  BreadthFirst,
  DirDatesNewest,
  CopyByPath,
  CopyByNameSize,
  ExportCsv,
  ImportCsv
};

void runOnce(engine::Engine& e, Run run, const std::string& src, const std::string& dst,
             const std::string& csv) {
  // The two SetDates cases set the increase amounts again on every call; the other cases leave the
  // options as they are.
  engine::DateTimeValue base = 44'000.5;
  switch (run) {
    case Run::DepthFirst:
      e.options.SetIncreaseAmounts(1, 0, 0, 0, 0);
      engine::SetDatesDepthFirst(e, src, base);
      break;
    case Run::BreadthFirst:
      e.options.SetIncreaseAmounts(1, 0, 0, 0, 0);
      engine::SetDatesBreadthFirst(e, src, base);
      break;
    case Run::DirDatesNewest:
      engine::SetDirDatesFromFiles(e, src, engine::DirDateFrom::NewestFile, 0);
      break;
    case Run::CopyByPath:
      engine::CopyDatesByPath(e, src, dst);
      break;
    case Run::CopyByNameSize:
      engine::CopyDatesByNameSize(e, src, dst);
      break;
    case Run::ExportCsv:
      engine::ExportTreeCsv(e, src, csv);
      break;
    case Run::ImportCsv:
      // Import needs the CSV that BM_Batch exports before the timed loop.
      engine::ImportCsv(e, csv);
      break;
  }
}

// The default paths are absolute inside the memory file system; for disk runs they are replaced by
// paths under the temporary root.
void BM_Batch(benchmark::State& state, Run run, bool real) {
  std::unique_ptr<platform::FileSystem> fs;
  std::string src = "/src", dst = "/dst", csv = "/dates.csv";
  if (real) {
    fs = std::make_unique<platform::DiskFileSystem>();
    src = realTrees().path("/src");
    dst = realTrees().path("/dst");
    csv = realTrees().path("/dates.csv");
  } else {
    fs = memoryTrees();
  }
  HeapWatch ui;
  // The engine is given fs and ui, which are declared before it and so outlive it.
  engine::Engine e(*fs, ui);
  // This export is outside the timed loop, so only the import is measured.
  if (run == Run::ImportCsv) engine::ExportTreeCsv(e, src, csv);
  // The undo entry is part of the run's memory, as in the program.
  for (auto _ : state) {
    runOnce(e, run, src, dst, csv);
    // Discarding after each round keeps undo history from piling up over the three iterations
    // while its cost stays inside the timing.
    e.undo.DiscardUndoHistory();
  }
  // For example, 3 iterations give 3 × 100,000 = 300,000 items.
  state.SetItemsProcessed(state.iterations() * kItems);
  // ui lives across all iterations, so this is the peak over every round; 5,242,880 bytes shows as
  // 5120 kB.
  state.counters["heap_peak_kB"] = static_cast<double>(ui.peak()) / 1024;
}

BENCHMARK_CAPTURE(BM_Batch, depth_first_memory, Run::DepthFirst, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, breadth_first_memory, Run::BreadthFirst, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, dir_dates_memory, Run::DirDatesNewest, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, copy_by_path_memory, Run::CopyByPath, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, copy_by_name_size_memory, Run::CopyByNameSize, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, export_csv_memory, Run::ExportCsv, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, import_csv_memory, Run::ImportCsv, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Real runs use the shared disk trees and, in the default order, run in the order they are
// registered here.
BENCHMARK_CAPTURE(BM_Batch, depth_first_real, Run::DepthFirst, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, breadth_first_real, Run::BreadthFirst, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, dir_dates_real, Run::DirDatesNewest, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, copy_by_path_real, Run::CopyByPath, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, copy_by_name_size_real, Run::CopyByNameSize, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_CAPTURE(BM_Batch, export_csv_real, Run::ExportCsv, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Batch, import_csv_real, Run::ImportCsv, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
