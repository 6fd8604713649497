// Reading the date taken and changing it, per file, through the engine (the item's times, the
// dates inside the file, the times put back), for a small JPEG, the phone video of the samples,
// and the same video with 4 GiB of (sparse) media data in front of its movie box: a video costs
// about what a photo costs, and the size of its media data nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "JpegFixture.h"
#include "engine/Engine.h"
#include "engine/ItemDateIO.h"
#include "platform/PosixFileSystem.h"

namespace {

using namespace tavik;

constexpr int kFiles = 100;
constexpr std::uint64_t kLargeMediaData = std::uint64_t{4} << 30;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The sample MOV: `ftyp` and `wide` (28 bytes), `mdat`, then `moov` at 433,807. The large copy
// keeps the first boxes and the movie box and puts a 64-bit `mdat` of kLargeMediaData between
// them, left sparse.
void writeLargeVideo(const std::string& path, const std::vector<std::uint8_t>& sample) {
  constexpr std::size_t kHead = 28;
  constexpr std::size_t kMovie = 433'807;
  std::vector<std::uint8_t> head(sample.begin(), sample.begin() + kHead);
  const std::uint64_t boxSize = 16 + kLargeMediaData;
  const std::uint8_t mdat[16] = {0,
                                 0,
                                 0,
                                 1,
                                 'm',
                                 'd',
                                 'a',
                                 't',
                                 static_cast<std::uint8_t>(boxSize >> 56),
                                 static_cast<std::uint8_t>(boxSize >> 48),
                                 static_cast<std::uint8_t>(boxSize >> 40),
                                 static_cast<std::uint8_t>(boxSize >> 32),
                                 static_cast<std::uint8_t>(boxSize >> 24),
                                 static_cast<std::uint8_t>(boxSize >> 16),
                                 static_cast<std::uint8_t>(boxSize >> 8),
                                 static_cast<std::uint8_t>(boxSize)};
  head.insert(head.end(), std::begin(mdat), std::end(mdat));
  writeFile(path, head);
  if (::truncate(path.c_str(), static_cast<off_t>(head.size() + kLargeMediaData)) != 0) {
    std::abort();
  }
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(sample.data() + kMovie),
             static_cast<std::streamsize>(sample.size() - kMovie));
}

enum Set : std::int64_t { kJpeg, kVideo, kLargeVideo, kSetCount };

class MediaSets {
 public:
  MediaSets() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik-media-XXXXXX").string();
    m_dir = ::mkdtemp(templ.data());
    const auto video = readFile(std::string(TAVIK_SAMPLES_DIR) + "/media/P5_phone-with-gps.mov");
    if (video.size() < 439'391) return;
    const testing::Bytes photo = testing::exifJpeg();
    for (int i = 0; i < kFiles; ++i) {
      const std::string n = std::to_string(i);
      writeFile(m_dir + "/p" + n + ".jpg", photo);
      writeFile(m_dir + "/v" + n + ".mov", video);
      writeLargeVideo(m_dir + "/l" + n + ".mov", video);
      m_paths[kJpeg].push_back(m_dir + "/p" + n + ".jpg");
      m_paths[kVideo].push_back(m_dir + "/v" + n + ".mov");
      m_paths[kLargeVideo].push_back(m_dir + "/l" + n + ".mov");
    }
  }
  ~MediaSets() { std::filesystem::remove_all(m_dir); }
  const std::vector<std::string>& paths(std::int64_t set) const {
    return m_paths[static_cast<std::size_t>(set)];
  }

 private:
  std::string m_dir;
  std::array<std::vector<std::string>, kSetCount> m_paths;
};

const std::vector<std::string>& files(const benchmark::State& state) {
  static const MediaSets sets;
  return sets.paths(state.range(0));
}

void dateTakenOptions(engine::OptionSet& options) {
  options.OptUndo = false;
  options.OptSource_Modified = false;
  options.OptSource_EXIF_DateTimeOriginal = true;
  options.OptTarget_Source = false;
  options.SetTargets({false, false, false, false, true, false});
}

void BM_ReadDateTaken(benchmark::State& state) {
  platform::PosixFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  dateTakenOptions(e.options);
  if (files(state).empty()) state.SkipWithError("sample video not found");
  for (auto _ : state) {
    for (const std::string& p : files(state)) {
      engine::ItemRead read;
      benchmark::DoNotOptimize(engine::ReadItemDates(e, p, false, e.run.counters, read));
    }
  }
  if (e.run.counters.errorTotal() != 0) state.SkipWithError("errors counted");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_WriteDateTaken(benchmark::State& state) {
  platform::PosixFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  dateTakenOptions(e.options);
  if (files(state).empty()) state.SkipWithError("sample video not found");
  engine::ItemDates newDates;
  double value = 40'000.5;
  for (auto _ : state) {
    newDates[engine::DateKind::ExifDto] = (value += 1.0 / 86'400);
    for (const std::string& p : files(state)) {
      benchmark::DoNotOptimize(engine::WriteItemDates(e, p, newDates, false, e.run.counters));
    }
  }
  if (e.run.counters.errorTotal() != 0) state.SkipWithError("errors counted");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_ReadDateTaken)->ArgName("jpeg_video_large")->DenseRange(kJpeg, kLargeVideo);
BENCHMARK(BM_WriteDateTaken)->ArgName("jpeg_video_large")->DenseRange(kJpeg, kLargeVideo);

}  // namespace

BENCHMARK_MAIN();
