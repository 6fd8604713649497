// TIFF files: their directories and values are read wherever they lie, and only they, never the
// image data between them; dates found anywhere are written in place. SaveJpegWithExif never
// writes them.
#include <gtest/gtest.h>

#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "media/containers/ContainerLimits.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::TiffBuilder;

class TiffRead : public ::testing::TestWithParam<bool> {
 protected:
  bool read(const Bytes& file, const std::string& path = "/p/scan.tif") {
    fs.addFile(path, file);
    return reader.ReadImageFile(path);
  }
  testing::ExifSpec layout() const {
    testing::ExifSpec s;
    s.bigEndian = GetParam();
    return s;
  }

  platform::MemoryFileSystem fs;
  TimgData reader{fs, BuildMode::All};
};

TEST_P(TiffRead, TheDatesOfATiffFileAreRead) {
  for (const char* path : {"/p/scan.tif", "/p/scan.TIFF", "/p/raw.nef"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(read(testing::exifTiff(layout()), path));
    ASSERT_NE(reader.exifInfo(), nullptr);
    EXPECT_TRUE(reader.exifInfo()->fromTiff);
    EXPECT_EQ(reader.exifSection(), 1);
    EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTimeOriginal(),
                     *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
  }
}

TEST_P(TiffRead, AFirstDirectoryOutsideTheFileIsTakenAtOffset8) {
  testing::ExifSpec s = layout();
  Bytes tiff = testing::exifTiff(s);
  const Bytes offset = TiffBuilder(s.bigEndian).u32(1000);
  std::copy(offset.begin(), offset.end(), tiff.begin() + 4);
  ASSERT_TRUE(read(tiff));
  EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTime(),
                   *engine::encodeDateTime(2005, 7, 15, 14, 3, 9));
}

constexpr const char* kDateTime = "2005:07:15 14:03:09";
constexpr const char* kOriginal = "2004:01:02 03:04:05";
constexpr const char* kDigitized = "2003:06:07 08:09:10";

// Image data between each directory's table and its values, as scanners write them: IFD0 at the
// start with its texts and two dates behind 300,000 bytes, the EXIF directory behind those with
// its date behind 100,000 more.
Bytes farValuesTiff(bool bigEndian) {
  TiffBuilder b(bigEndian);
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  b.imageData(ifd0, 300'000).imageData(exif, 100'000);
  b.ascii(ifd0, 0x010E, "A description far behind").ascii(ifd0, 0x010F, "Far Maker");
  b.ascii(ifd0, 0x0110, "Far Model").ascii(ifd0, 0x0132, kDateTime);
  b.pointer(ifd0, 0x8769, exif).ascii(ifd0, 0x9003, kOriginal);
  b.ascii(exif, 0x9004, kDigitized);
  return b.build();
}

TEST_P(TiffRead, ValuesFarBehindTheirDirectoriesAreReadWithoutTheImageData) {
  fs.addFile("/p/scan.tif", farValuesTiff(GetParam()));
  for (const BuildMode mode : {BuildMode::DatesOnly, BuildMode::Checked, BuildMode::All}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TimgData modeReader(fs, mode);
    ASSERT_TRUE(modeReader.ReadImageFile("/p/scan.tif"));
    const TImageInfo& info = *modeReader.exifInfo();
    EXPECT_DOUBLE_EQ(info.FetchDateTime(), *engine::encodeDateTime(2005, 7, 15, 14, 3, 9));
    EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
    EXPECT_DOUBLE_EQ(info.FetchDateTimeDigitized(), *engine::encodeDateTime(2003, 6, 7, 8, 9, 10));
    // Windows at the two directories and the runs of values, not the 400,000 bytes between.
    EXPECT_LE(modeReader.section(1).bytes.size(), 3 * kTiffWindowBytes);
    if (mode != BuildMode::All) continue;
    EXPECT_EQ(info.makeText, "Far Maker");
    EXPECT_EQ(info.modelText, "Far Model");
    EXPECT_EQ(info.TagText("ImageDescription"), "A description far behind");
  }
}

TEST_P(TiffRead, DatesFarBehindTheirDirectoriesAreWrittenInPlaceAndNothingElse) {
  const Bytes before = farValuesTiff(GetParam());
  ASSERT_TRUE(read(before));
  const double value = *engine::encodeDateTime(2024, 12, 31, 23, 59, 58);
  TImageInfo& info = *reader.exifInfo();
  ASSERT_TRUE(info.PatchDateTime(value));
  ASSERT_TRUE(info.PatchDateTimeOriginal(value));
  ASSERT_TRUE(info.PatchDateTimeDigitized(value));
  platform::FileSystem::ReplaceReport report;
  ASSERT_TRUE(reader.SaveImageWithExif("/p/scan.tif", report));
  EXPECT_FALSE(report.replaced);

  const Bytes after = fs.content("/p/scan.tif");
  ASSERT_EQ(after.size(), before.size());
  Bytes expected = before;
  for (const char* old : {kDateTime, kOriginal, kDigitized}) {
    const std::size_t at = testing::find(before, old);
    ASSERT_NE(at, std::string::npos);
    const Bytes text = testing::bytesOf("2024:12:31 23:59:58");
    std::copy(text.begin(), text.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_TRUE(after == expected);
}

TEST_P(TiffRead, AValuePastTheEndOfTheFileIsNoDate) {
  Bytes tiff = farValuesTiff(GetParam());
  tiff.resize(testing::find(tiff, kDigitized) + 10);  // the file ends inside the last date
  ASSERT_TRUE(read(tiff));
  TImageInfo& info = *reader.exifInfo();
  EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
  EXPECT_DOUBLE_EQ(info.FetchDateTimeDigitized(), 0);
  EXPECT_FALSE(info.PatchDateTimeDigitized(*engine::encodeDateTime(2001, 1, 1)));
}

TEST_P(TiffRead, OnlyTheContentDecides) {
  ASSERT_TRUE(read(testing::exifJpeg(layout())));  // a JPEG named .tif is read as one
  EXPECT_FALSE(reader.exifInfo()->fromTiff);
  EXPECT_FALSE(read(testing::bytesOf("II*")));
  EXPECT_FALSE(reader.HasExifSection());
}

TEST_P(TiffRead, SaveJpegWithExifNeverWritesATiffFile) {
  const Bytes tiff = testing::exifTiff(layout());
  ASSERT_TRUE(read(tiff));
  EXPECT_TRUE(reader.exifInfo()->PatchDateTime(*engine::encodeDateTime(2001, 1, 1)));
  EXPECT_FALSE(reader.SaveJpegWithExif("/p/scan.tif"));
  EXPECT_EQ(fs.content("/p/scan.tif"), tiff);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffRead, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Motorola" : "Intel"; });

}  // namespace
}  // namespace tavik::media
