// Reading and writing one item's dates on real files, beside the bare system calls the work
// needs (statx to read, statx + utimensat to write), so the engine's overhead per item shows as
// a ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ItemDateIO.h"
#include "platform/DiskFileSystem.h"

namespace {

using namespace tavik;

// Per-item rates are iterations × 1000, the same count in every benchmark.
constexpr int kFiles = 1000;

// A folder of small files, made once per process and removed at exit.
class FileSet {
 public:
  // Each file holds the single byte "x".
  FileSet() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik-bench-XXXXXX").string();
    m_dir = ::mkdtemp(templ.data());
    for (int i = 0; i < kFiles; ++i) {
      m_paths.push_back(m_dir + "/file" + std::to_string(i) + ".txt");
      std::ofstream(m_paths.back()) << "x";
    }
  }
  ~FileSet() { std::filesystem::remove_all(m_dir); }
  const std::vector<std::string>& paths() const { return m_paths; }

 private:
  std::string m_dir;
  std::vector<std::string> m_paths;
};

// Built on first use and shared by all four benchmarks, so times written by one benchmark are what
// the later ones read.
const FileSet& files() {
  static const FileSet set;
  return set;
}

void BM_StatxLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& p : files().paths()) {
      struct statx st {};
      // Flags 0 make statx follow symbolic links; the result is kept only so that the call is not
      // optimized away.
      benchmark::DoNotOptimize(
          ::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_StatxUtimensatLoop(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& p : files().paths()) {
      struct statx st {};
      ::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st);
      // The access time is kept and the modification time becomes the old seconds plus one, with
      // nanoseconds 0, so 100.7 s becomes 101.0 s.
      const timespec ts[2] = {{st.stx_atime.tv_sec, st.stx_atime.tv_nsec},
                              {st.stx_mtime.tv_sec + 1, 0}};
      benchmark::DoNotOptimize(::utimensat(AT_FDCWD, p.c_str(), ts, 0));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ReadItemDates(benchmark::State& state) {
  platform::DiskFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  // One ItemRead is reused for every item and round, and the counters add up across the whole
  // benchmark.
  engine::ItemRead read;
  for (auto _ : state) {
    for (const std::string& p : files().paths()) {
      benchmark::DoNotOptimize(
          engine::ReadItemDates(e, p, engine::ItemKind::File, e.run.counters, read));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_WriteItemDates(benchmark::State& state) {
  platform::DiskFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  // Only the Modified date is set in newDates; the other kinds keep their defaults.
  e.options.OptUndo = false;
  engine::ItemDates newDates;
  double value = 44'000.5;
  for (auto _ : state) {
    // Adding 1/86,400 each round makes every round write a value different from the previous one.
    newDates[engine::DateKind::Modified] = (value += 1.0 / 86'400);
    for (const std::string& p : files().paths()) {
      benchmark::DoNotOptimize(
          engine::WriteItemDates(e, p, newDates, engine::ItemKind::File, e.run.counters));
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// Each engine benchmark is registered right after the bare loop it is compared with.
BENCHMARK(BM_StatxLoop);
BENCHMARK(BM_ReadItemDates);
BENCHMARK(BM_StatxUtimensatLoop);
BENCHMARK(BM_WriteItemDates);

}  // namespace

BENCHMARK_MAIN();
