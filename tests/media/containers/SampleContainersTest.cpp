// Photos written by real phones, cameras and programs: the EXIF block located holds the date texts
// at exactly the file offsets an independent reader measured (README of the sample folder), and
// finding it reads only a few kilobytes of files of hundreds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "ContainerFixture.h"
#include "media/containers/ExifLocator.h"
#include "platform/DiskFileSystem.h"
#include "support/TempDir.h"

namespace tavik::media {
namespace {

struct DateAt {
  const char* text;
  std::uint64_t offset;
};

struct Sample {
  const char* file;
  ContainerKind kind;
  ExifPiece piece;
  std::vector<DateAt> dates;
};

const Sample kSamples[] = {
    {"media/P1_apple-iphone_heic.heic",
     ContainerKind::Heic,
     ExifPiece::HeifExifItem,
     {{"2020:05:04 18:39:11", 3519}, {"2020:05:04 18:39:11", 3993}, {"2020:05:04 18:39:11", 4013}}},
    {"media/P2_avif.avif",
     ContainerKind::Avif,
     ExifPiece::HeifExifItem,
     {{"2015:10:11 14:41:44", 256177},
      {"2015:10:11 14:41:44", 256675},
      {"2015:10:11 14:41:44", 256695}}},
    {"media/P3_htc-desire.webp",
     ContainerKind::WebP,
     ExifPiece::WebPExifChunk,
     {{"2011:05:06 09:59:48", 46100}, {"2011:05:06 09:59:48", 46120}}},
    {"media/P6_tiff.tif",
     ContainerKind::Tiff,
     ExifPiece::WholeFile,
     {{"2013:05:15 09:42:30", 394},
      {"2010:09:30 16:06:06", 1849078},
      {"2010:09:30 16:06:06", 1849098}}},
};

std::string sampleFolder() {
  const char* folder = std::getenv("TAVIK_SAMPLES");
  if (folder == nullptr || !std::filesystem::is_directory(folder)) return {};
  return folder;
}

// Reads through the real file system and counts what it reads.
class CountingFile final : public platform::InputFile {
 public:
  explicit CountingFile(std::unique_ptr<platform::InputFile> file) : m_file(std::move(file)) {}
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) override {
    const bool ok = m_file->read(offset, count, bytes);
    bytesRead += bytes.size();
    return ok;
  }
  std::uint64_t bytesRead = 0;

 private:
  std::unique_ptr<platform::InputFile> m_file;
};

class SampleContainers : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = sampleFolder();
    if (folder.empty()) GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
  }
  std::string folder;
  platform::DiskFileSystem fs;
};

TEST_F(SampleContainers, TheBlockHoldsTheDateTextsWhereTheyLie) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.file);
    const std::string path = folder + "/" + s.file;
    std::uint64_t size = 0;
    ASSERT_TRUE(fs.fileSize(path, size));
    CountingFile file(fs.openForReading(path));
    const ExifLocation location = locateExif(file, size);
    EXPECT_EQ(location.kind, s.kind);
    ASSERT_EQ(location.status, LocateStatus::Found);
    ASSERT_EQ(location.blocks.size(), 1u);
    const TiffBlock& block = location.blocks[0];
    EXPECT_EQ(block.piece, s.piece);
    EXPECT_EQ(block.writeMode, WriteMode::InPlace);
    EXPECT_LT(file.bytesRead, 4096u);

    const testing::Bytes bytes = testing::readWholeFile(path);
    for (const DateAt& date : s.dates) {
      SCOPED_TRACE(date.offset);
      EXPECT_GE(date.offset, block.offset);
      EXPECT_LE(date.offset + 19, block.offset + block.length);
      EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(date.offset),
                            bytes.begin() + static_cast<long>(date.offset + 19)),
                date.text);
    }
  }
}

TEST_F(SampleContainers, TheIphoneExifItemIsTheOneBehindItsOffsetField) {
  const ExifLocation location = locateExif(fs, folder + "/media/P1_apple-iphone_heic.heic");
  ASSERT_EQ(location.status, LocateStatus::Found);
  // The item lies in `mdat` at 3319: the offset field 6, "Exif\0\0", then the header.
  EXPECT_EQ(location.blocks[0].offset, 3329u);
  EXPECT_EQ(location.blocks[0].length, 2048u - 10u);
  EXPECT_EQ(location.blocks[0].header.order, bytes::ByteOrder::Big);
  EXPECT_TRUE(location.notes.empty());
}

TEST_F(SampleContainers, ARawFileNamedNefThatIsAJpegIsScannedAsJpeg) {
  const std::string path = folder + "/02_nikon-d70s_nikon3-hdr_MM_jpeg-named.nef";
  const ExifLocation location = locateExif(fs, path);
  EXPECT_EQ(location.kind, ContainerKind::Jpeg);
  EXPECT_EQ(location.status, LocateStatus::ScanAsJpeg);
  ASSERT_TRUE(location.jpeg);
  EXPECT_EQ(location.jpeg->offset, 0u);
  EXPECT_EQ(location.jpeg->length, 382'419u);
}

}  // namespace
}  // namespace tavik::media
