// Reading the date taken and changing it, per file, through the engine (the item's times, the
// dates inside the file, the times put back), for a small JPEG beside the other containers: the
// iPhone HEIC, the AVIF, WebP and TIFF samples, a TIFF of 60 MB (sparse image data between its
// first directory and its EXIF directory), the phone video, and the same video with 4 GiB of
// (sparse) media data in front of its movie box. A photo in any container and a video cost about
// what a JPEG costs, and the size of the image or media data nothing.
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
#include "platform/DiskFileSystem.h"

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
  // Byte by byte: GCC 12 warns falsely (-Warray-bounds) on a range insert from this array.
  for (const std::uint8_t byte : mdat) {
    head.push_back(byte);
  }
  writeFile(path, head);
  if (::truncate(path.c_str(), static_cast<off_t>(head.size() + kLargeMediaData)) != 0) {
    std::abort();
  }
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(sample.data() + kMovie),
             static_cast<std::streamsize>(sample.size() - kMovie));
}

// The sample TIFF with its EXIF directory, which lies in its last bytes, moved 60 MB further in
// (sparse bytes between): the tail is written at the new place, and IFD0's pointer to the
// directory and the directory's offsets into the tail are moved with it (the sample is
// little-endian).
void writeLargeTiff(const std::string& path, std::vector<std::uint8_t> tiff) {
  constexpr std::uint32_t kShift = 60u << 20;
  constexpr std::size_t kTail = 1'849'136 - 4'096;
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(tiff[at] | tiff[at + 1] << 8);
  };
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{tiff[at]} | std::uint32_t{tiff[at + 1]} << 8 |
           std::uint32_t{tiff[at + 2]} << 16 | std::uint32_t{tiff[at + 3]} << 24;
  };
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int b = 0; b < 4; ++b)
      tiff[at + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(value >> (8 * b));
  };
  // Bytes per component of the TIFF formats 1 to 12.
  constexpr std::uint32_t kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  const std::size_t ifd0 = u32(4);
  std::size_t exif = 0;
  for (std::uint32_t i = 0; i < u16(ifd0); ++i) {
    const std::size_t entry = ifd0 + 2 + 12 * i;
    if (u16(entry) == 0x8769) {
      exif = u32(entry + 8);
      put32(entry + 8, static_cast<std::uint32_t>(exif) + kShift);
    }
  }
  if (exif < kTail) std::abort();
  for (std::uint32_t i = 0; i < u16(exif); ++i) {
    const std::size_t entry = exif + 2 + 12 * i;
    const std::uint32_t format = u16(entry + 2);
    const std::uint64_t size = std::uint64_t{format < 13 ? kSizes[format] : 0} * u32(entry + 4);
    if ((size > 4 || u16(entry) == 0xA005) && u32(entry + 8) >= kTail) {
      put32(entry + 8, u32(entry + 8) + kShift);
    }
  }
  std::vector<std::uint8_t> head(tiff.begin(), tiff.begin() + static_cast<std::ptrdiff_t>(kTail));
  writeFile(path, head);
  if (::truncate(path.c_str(), static_cast<off_t>(kTail + kShift)) != 0) std::abort();
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(tiff.data() + kTail),
             static_cast<std::streamsize>(tiff.size() - kTail));
}

enum Set : std::int64_t {
  kJpeg,
  kHeic,
  kAvif,
  kWebp,
  kTiff,
  kLargeTiff,
  kVideo,
  kLargeVideo,
  kSetCount
};

class MediaSets {
 public:
  MediaSets() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik-media-XXXXXX").string();
    m_dir = ::mkdtemp(templ.data());
    const std::string media = std::string(TAVIK_SAMPLES_DIR) + "/media/";
    const auto video = readFile(media + "P5_phone-with-gps.mov");
    const auto tiff = readFile(media + "P6_tiff.tif");
    if (video.size() < 439'391 || tiff.size() != 1'849'136) return;
    const testing::Bytes photo = testing::exifJpeg();
    const std::pair<Set, std::vector<std::uint8_t>> copies[] = {
        {kJpeg, photo},
        {kHeic, readFile(media + "P1_apple-iphone_heic.heic")},
        {kAvif, readFile(media + "P2_avif.avif")},
        {kWebp, readFile(media + "P3_htc-desire.webp")},
        {kTiff, tiff},
        {kVideo, video},
    };
    for (int i = 0; i < kFiles; ++i) {
      const std::string n = std::to_string(i);
      for (const auto& [set, bytes] : copies) {
        const std::string path = m_dir + "/" + std::to_string(set) + "-" + n;
        writeFile(path, bytes);
        m_paths[static_cast<std::size_t>(set)].push_back(path);
      }
      writeLargeTiff(m_dir + "/lt" + n, tiff);
      m_paths[kLargeTiff].push_back(m_dir + "/lt" + n);
      writeLargeVideo(m_dir + "/l" + n + ".mov", video);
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
  platform::DiskFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  dateTakenOptions(e.options);
  e.StartRun();
  if (files(state).empty()) state.SkipWithError("sample video not found");
  for (auto _ : state) {
    for (const std::string& p : files(state)) {
      engine::ItemRead read;
      benchmark::DoNotOptimize(
          engine::ReadItemDates(e, p, engine::ItemKind::File, e.run.counters, read));
    }
  }
  if (e.run.counters.errorTotal() != 0) state.SkipWithError("errors counted");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_WriteDateTaken(benchmark::State& state) {
  platform::DiskFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  dateTakenOptions(e.options);
  e.StartRun();
  if (files(state).empty()) state.SkipWithError("sample video not found");
  engine::ItemDates newDates;
  double value = 40'000.5;
  for (auto _ : state) {
    newDates[engine::DateKind::ExifDto] = (value += 1.0 / 86'400);
    for (const std::string& p : files(state)) {
      benchmark::DoNotOptimize(
          engine::WriteItemDates(e, p, newDates, engine::ItemKind::File, e.run.counters));
    }
  }
  if (e.run.counters.errorTotal() != 0) state.SkipWithError("errors counted");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// Arguments: 0 JPEG, 1 HEIC, 2 AVIF, 3 WebP, 4 TIFF, 5 TIFF of 60 MB, 6 video, 7 video of 4 GiB.
BENCHMARK(BM_ReadDateTaken)->ArgName("set")->DenseRange(kJpeg, kLargeVideo);
BENCHMARK(BM_WriteDateTaken)->ArgName("set")->DenseRange(kJpeg, kLargeVideo);

}  // namespace

BENCHMARK_MAIN();
