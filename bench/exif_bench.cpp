// Reading the three EXIF dates and patching one date tag of many real files, per file, beside
// the bare system calls the reading needs (open, one 4 KiB read, close). Each run has two sets
// of files with the same metadata: small photos, and photos of 40 MB (sparse image data behind
// the scan), to show that the size of the image data costs nothing.
//
// Reading the dates of photos with a maker note with the decoding of the other tags on (build
// mode 255, as every read does) and off (the walk alone), to show what the decoding costs: a
// photo made here with the tags a camera writes, and the sample photos when their folder exists.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "JpegFixture.h"
#include "engine/Engine.h"
#include "engine/ItemDateIO.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "platform/DiskFileSystem.h"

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
    testing::ExifSpec layout;
    layout.bigEndian = true;
    const testing::Bytes photo = testing::jpegFile(
        {testing::app0Jfif(), testing::exifApp1(testing::exifTiff(layout)), testing::app13Iptc()});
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
  platform::DiskFileSystem fs;
  for (auto _ : state) {
    for (const std::string& p : photos(state)) {
      media::TimgData reader(fs, media::BuildMode::All);
      if (!reader.ReadImageFile(p)) state.SkipWithError("not read");
      const media::TImageInfo& info = *reader.exifInfo();
      benchmark::DoNotOptimize(info.FetchDateTime() + info.FetchDateTimeOriginal() +
                               info.FetchDateTimeDigitized());
    }
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PatchOneExifDate(benchmark::State& state) {
  platform::DiskFileSystem fs;
  double value = 40'000.5;
  for (auto _ : state) {
    value += 1.0 / 86'400;  // a new text every round
    for (const std::string& p : photos(state)) {
      media::TimgData reader(fs, media::BuildMode::All);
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
  platform::DiskFileSystem fs;
  engine::SilentUserInterface ui;
  engine::Engine e(fs, ui);
  e.options.OptUndo = false;
  e.options.OptTarget_Source = false;
  e.options.SetTargets({false, false, false, false, true, false});
  e.StartRun();
  engine::ItemDates newDates;
  double value = 40'000.5;
  for (auto _ : state) {
    newDates[engine::DateKind::ExifDto] = (value += 1.0 / 86'400);
    for (const std::string& p : photos(state)) {
      benchmark::DoNotOptimize(
          engine::WriteItemDates(e, p, newDates, engine::ItemKind::File, e.run.counters));
    }
  }
  if (e.run.counters.errorTotal() != 0) state.SkipWithError("errors counted");
  state.SetItemsProcessed(state.iterations() * kFiles);
}

// A photo with the tags a camera writes: the first directory, the EXIF sub-directory with a
// maker note of 24 entries (the newer Nikon kind), the interoperability and GPS directories.
testing::Bytes cameraPhoto() {
  using testing::TiffBuilder;
  TiffBuilder note(false);
  const int mn = note.addDirectory();
  note.add(mn, {0x0001, 7, 4, testing::bytesOf("0210")})
      .add(mn, {0x0002, 3, 2, testing::Bytes{0, 0, 200, 0}});  // ISO 0, 200 in Intel order
  for (const auto& [tag, text] :
       std::initializer_list<std::pair<std::uint16_t, const char*>>{{0x0003, "COLOR"},
                                                                    {0x0004, "FINE   "},
                                                                    {0x0005, "AUTO        "},
                                                                    {0x0006, "AUTO  "},
                                                                    {0x0007, "AF-S  "},
                                                                    {0x0008, "NORMAL      "},
                                                                    {0x0009, "        "},
                                                                    {0x0080, "AUTO         "},
                                                                    {0x0082, "OFF         "},
                                                                    {0x008F, "               "},
                                                                    {0x0095, "OFF "}}) {
    const std::string value = std::string(text) + '\0';
    note.add(mn, {tag, 2, static_cast<std::uint32_t>(value.size()), testing::bytesOf(value)});
  }
  note.add(mn, {0x000B, 8, 1, note.u16(0)})
      .add(mn, {0x0084, 5, 4, note.rationals({{180, 10}, {700, 10}, {35, 10}, {45, 10}})})
      .add(mn, {0x0085, 5, 1, note.rationals({{0, 1}})})
      .add(mn, {0x0086, 5, 1, note.rationals({{100, 100}})})
      .add(mn, {0x0088, 7, 4, testing::Bytes{0, 0, 0, 0}})
      .add(mn, {0x0089, 3, 1, note.u16(1)})
      .add(mn, {0x008D, 7, 9, testing::bytesOf("MODE1    ")})
      .add(mn, {0x0092, 8, 1, note.u16(3)})
      .add(mn, {0x0094, 8, 1, note.u16(0)})
      .add(mn, {0x0011, 4, 1, note.u32(0)});
  const testing::Bytes noteBytes = testing::nikonNote(note);

  TiffBuilder b(false);
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  const int interop = b.addDirectory();
  const int gps = b.addDirectory();
  b.ascii(ifd0, 0x010E, "                               ")
      .ascii(ifd0, 0x010F, "NIKON CORPORATION")
      .ascii(ifd0, 0x0110, "NIKON D70s")
      .add(ifd0, {0x0112, 3, 1, b.u16(1)})
      .add(ifd0, {0x011A, 5, 1, b.rationals({{300, 1}})})
      .add(ifd0, {0x011B, 5, 1, b.rationals({{300, 1}})})
      .add(ifd0, {0x0128, 3, 1, b.u16(2)})
      .ascii(ifd0, 0x0131, "Ver.1.00 ")
      .ascii(ifd0, 0x0132, "2010:03:20 12:05:03")
      .add(ifd0, {0x0213, 3, 1, b.u16(2)})
      .pointer(ifd0, 0x8769, exif)
      .pointer(ifd0, 0x8825, gps);
  b.add(exif, {0x829A, 5, 1, b.rationals({{10, 600}})})
      .add(exif, {0x829D, 5, 1, b.rationals({{56, 10}})})
      .add(exif, {0x8822, 3, 1, b.u16(2)})
      .add(exif, {0x8827, 3, 1, b.u16(200)})
      .add(exif, {0x9000, 7, 4, testing::bytesOf("0221")})
      .ascii(exif, 0x9003, "2010:03:01 21:50:21")
      .ascii(exif, 0x9004, "2010:03:01 21:50:21")
      .add(exif, {0x9101, 7, 4, testing::Bytes{1, 2, 3, 0}})
      .add(exif, {0x9102, 5, 1, b.rationals({{4, 1}})})
      .add(exif, {0x9201, 10, 1, b.rationals({{5906891, 1000000}})})
      .add(exif, {0x9202, 5, 1, b.rationals({{4970854, 1000000}})})
      .add(exif, {0x9204, 10, 1, b.rationals({{0, 6}})})
      .add(exif, {0x9205, 5, 1, b.rationals({{36, 10}})})
      .add(exif, {0x9207, 3, 1, b.u16(5)})
      .add(exif, {0x9208, 3, 1, b.u16(0)})
      .add(exif, {0x9209, 3, 1, b.u16(24)})
      .add(exif, {0x920A, 5, 1, b.rationals({{180, 10}})})
      .add(exif, {0x927C, 7, static_cast<std::uint32_t>(noteBytes.size()), noteBytes})
      .add(exif, {0x9286, 7, 44, testing::Bytes(44, ' ')})
      .ascii(exif, 0x9290, "00")
      .ascii(exif, 0x9291, "00")
      .ascii(exif, 0x9292, "00")
      .add(exif, {0xA000, 7, 4, testing::bytesOf("0100")})
      .add(exif, {0xA001, 3, 1, b.u16(1)})
      .add(exif, {0xA002, 4, 1, b.u32(3008)})
      .add(exif, {0xA003, 4, 1, b.u32(2000)})
      .pointer(exif, 0xA005, interop)
      .add(exif, {0xA217, 3, 1, b.u16(2)})
      .add(exif, {0xA300, 7, 1, testing::Bytes{3}})
      .add(exif, {0xA301, 7, 1, testing::Bytes{1}})
      .add(exif, {0xA302, 7, 8, testing::Bytes{0, 2, 0, 2, 0, 1, 1, 2}})
      .add(exif, {0xA401, 3, 1, b.u16(0)})
      .add(exif, {0xA402, 3, 1, b.u16(0)})
      .add(exif, {0xA403, 3, 1, b.u16(0)})
      .add(exif, {0xA404, 5, 1, b.rationals({{1, 1}})})
      .add(exif, {0xA405, 3, 1, b.u16(27)})
      .add(exif, {0xA406, 3, 1, b.u16(0)})
      .add(exif, {0xA407, 3, 1, b.u16(0)})
      .add(exif, {0xA408, 3, 1, b.u16(0)})
      .add(exif, {0xA409, 3, 1, b.u16(0)})
      .add(exif, {0xA40A, 3, 1, b.u16(0)})
      .add(exif, {0xA40C, 3, 1, b.u16(0)});
  b.ascii(interop, 0x0001, "R98").add(interop, {0x0002, 7, 4, testing::bytesOf("0100")});
  b.add(gps, {0x0000, 1, 4, testing::Bytes{2, 2, 0, 0}})
      .ascii(gps, 0x0001, "N")
      .add(gps, {0x0002, 5, 3, b.rationals({{48, 1}, {830, 100}, {0, 1}})})
      .ascii(gps, 0x0003, "E")
      .add(gps, {0x0004, 5, 3, b.rationals({{11, 1}, {3472, 100}, {0, 1}})})
      .add(gps, {0x0007, 5, 3, b.rationals({{20, 1}, {50, 1}, {21, 1}})});
  return testing::jpegFile({testing::app0Jfif(), testing::exifApp1(b.build())});
}

// Copies of the camera photo, and copies of the sample photos that have a maker note, made once
// per process and removed at exit.
class MakerNotePhotos {
 public:
  MakerNotePhotos() {
    std::string templ = (std::filesystem::temp_directory_path() / "tavik-bench-XXXXXX").string();
    m_dir = ::mkdtemp(templ.data());
    const testing::Bytes photo = cameraPhoto();
    for (int i = 0; i < kFiles; ++i) {
      m_paths[0].push_back(m_dir + "/camera" + std::to_string(i) + ".jpg");
      std::ofstream(m_paths[0].back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(photo.data()),
                 static_cast<std::streamsize>(photo.size()));
    }
    const char* samples = std::getenv("TAVIK_SAMPLES");
    const std::filesystem::path folder = samples != nullptr ? samples : TAVIK_SAMPLES_DIR;
    if (!std::filesystem::is_directory(folder)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // All the JPEG samples but the one without EXIF data.
      if (entry.path().extension() != ".jpg" || name.starts_with("09_")) continue;
      m_paths[1].push_back(m_dir + "/" + name);
      std::filesystem::copy_file(entry.path(), m_paths[1].back());
    }
  }
  ~MakerNotePhotos() { std::filesystem::remove_all(m_dir); }
  const std::vector<std::string>& paths(std::int64_t set) const {
    return m_paths[static_cast<std::size_t>(set)];
  }

 private:
  std::string m_dir;
  std::array<std::vector<std::string>, 2> m_paths;
};

// Args: the photo set (0 the camera photo, 1 the samples) and the decoding (0 off, 1 on).
void BM_ReadDatesOfMakerNotePhotos(benchmark::State& state) {
  static const MakerNotePhotos sets;
  const std::vector<std::string>& paths = sets.paths(state.range(0));
  if (paths.empty()) {
    state.SkipWithError("sample photos not found (TAVIK_SAMPLES)");
    return;
  }
  const auto mode = state.range(1) != 0 ? media::BuildMode::All : media::BuildMode::DatesOnly;
  platform::DiskFileSystem fs;
  for (auto _ : state) {
    for (const std::string& p : paths) {
      media::TimgData reader(fs, mode);
      if (!reader.ReadImageFile(p)) state.SkipWithError("not read");
      const media::TImageInfo& info = *reader.exifInfo();
      benchmark::DoNotOptimize(info.FetchDateTime() + info.FetchDateTimeOriginal() +
                               info.FetchDateTimeDigitized());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

void sizes(benchmark::internal::Benchmark* b) { b->ArgName("large")->Arg(0)->Arg(1); }

BENCHMARK(BM_OpenReadCloseLoop)->Apply(sizes);
BENCHMARK(BM_ReadThreeExifDates)->Apply(sizes);
BENCHMARK(BM_PatchOneExifDate)->Apply(sizes);
BENCHMARK(BM_WriteItemExifDate)->Apply(sizes);
BENCHMARK(BM_ReadDatesOfMakerNotePhotos)
    ->ArgNames({"samples", "decoding"})
    ->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
