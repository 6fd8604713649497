// Reading the three EXIF dates and patching one date tag of many real files, per file, beside
// the bare system calls the reading needs (open, one 4 KiB read, close). Each run has two sets
// of files with the same metadata: small photos, and photos of 40 MB (sparse image data behind
// the scan), to show that the size of the image data costs nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JpegFixture.h"
#include "engine/Engine.h"
#include "engine/ItemDateIO.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"
#include "platform/PosixFileSystem.h"

namespace {

using namespace tavik;

constexpr int kFiles = 200;
constexpr off_t kLargeSize = 40 << 20;

// Two folders of photos, made once per process and removed at exit.
class PhotoSets {
 public:
  PhotoSets() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik-bench-XXXXXX").string();
    m_dir = ::mkdtemp(templ.data());
    testing::ExifSpec spec;
    spec.bigEndian = true;
    const testing::Bytes photo = testing::jpegFile(
        {testing::app0Jfif(), testing::exifApp1(testing::exifTiff(spec)), testing::app13Iptc()});
    for (int set = 0; set < 2; ++set) {
      for (int i = 0; i < kFiles; ++i) {
        const std::string path =
            m_dir + (set == 0 ? "/small" : "/large") + std::to_string(i) + ".jpg";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(photo.data()),
                   static_cast<std::streamsize>(photo.size()));
        if (set == 1 && ::truncate(path.c_str(), kLargeSize) != 0) std::abort();
        m_paths[static_cast<std::size_t>(set)].push_back(path);
      }
    }
  }
  ~PhotoSets() { std::filesystem::remove_all(m_dir); }
  const std::vector<std::string>& paths(std::int64_t set) const {
    return m_paths[static_cast<std::size_t>(set)];
  }

 private:
  std::string m_dir;
  std::array<std::vector<std::string>, 2> m_paths;
};

const std::vector<std::string>& photos(const benchmark::State& state) {
  static const PhotoSets sets;
  return sets.paths(state.range(0));
}

void BM_OpenReadCloseLoop(benchmark::State& state) {
  std::vector<char> chunk(4096);
  for (auto _ : state) {
    for (const std::string& p : photos(state)) {
      const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::pread(fd, chunk.data(), chunk.size(), 0));
      ::close(fd);
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_ReadThreeExifDates(benchmark::State& state) {
  platform::PosixFileSystem fs;
  for (auto _ : state) {
    for (const std::string& p : photos(state)) {
      exif::TimgData reader(fs, exif::kBuildModeAll);
      if (!reader.ReadImageFile(p)) state.SkipWithError("not read");
      const exif::TImageInfo& info = *reader.exifInfo();
      benchmark::DoNotOptimize(info.FetchDateTime() + info.FetchDateTimeOriginal() +
                               info.FetchDateTimeDigitized());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PatchOneExifDate(benchmark::State& state) {
  platform::PosixFileSystem fs;
  double value = 40'000.5;
  for (auto _ : state) {
    value += 1.0 / 86'400;  // a new text every round
    for (const std::string& p : photos(state)) {
      exif::TimgData reader(fs, exif::kBuildModeAll);
      if (!reader.ReadImageFile(p) || !reader.exifInfo()->PatchDateTimeOriginal(value) ||
          !reader.SaveJpegWithExif(p)) {
        state.SkipWithError("not written");
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// The engine's whole write of one EXIF target: the read of the item's dates (times and EXIF),
// the patch, and the file-system times written back.
void BM_WriteItemExifDate(benchmark::State& state) {
  platform::PosixFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  e.options.OptUndo = false;
  e.options.OptTarget_Source = false;
  e.options.SetTargets({false, false, false, false, true, false});
  engine::ItemDates newDates;
  double value = 40'000.5;
  for (auto _ : state) {
    newDates[engine::DateKind::ExifDto] = (value += 1.0 / 86'400);
    for (const std::string& p : photos(state)) {
      benchmark::DoNotOptimize(engine::WriteItemDates(e, p, newDates, false, e.run.counters));
    }
  }
  if (e.run.counters.errorTotal() != 0) state.SkipWithError("errors counted");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgName("large")->Arg(0)->Arg(1); }

BENCHMARK(BM_OpenReadCloseLoop)->Apply(sizes);
BENCHMARK(BM_ReadThreeExifDates)->Apply(sizes);
BENCHMARK(BM_PatchOneExifDate)->Apply(sizes);
BENCHMARK(BM_WriteItemExifDate)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
