// TIFF files: their first directory is read from a bounded start of the file, the directories
// behind it through windows of their own; SaveJpegWithExif never writes them.
#include <gtest/gtest.h>

#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::exif {
namespace {

using testing::Bytes;
using testing::TiffBuilder;

// Each test gets a fresh in-memory file system and a reader built over it with BuildMode::All.
// `fs` must be declared before `reader`, because members are initialised in declaration order and
// `reader` is constructed from `fs`.
class TiffRead : public ::testing::TestWithParam<bool> {
 protected:
  // Puts the bytes under `path` and reads that path with the same reader, so calls within one test
  // reuse one reader over one file system.
  bool read(const Bytes& file, const std::string& path = "/p/scan.tif") {
    fs.addFile(path, file);
    return reader.ReadImageFile(path);
  }
  testing::ExifSpec layout() const {
    // The suite parameter picks the byte order: true builds a big-endian ("Motorola") structure,
    // false a little-endian ("Intel") one.
    testing::ExifSpec s;
    s.bigEndian = GetParam();
    return s;
  }

  platform::MemoryFileSystem fs;
  TimgData reader{fs, BuildMode::All};
};

TEST_P(TiffRead, TheDatesOfATiffFileAreRead) {
  // The extensions differ in case and kind (".tif", ".TIFF", ".nef"), yet each must be read as
  // TIFF.
  for (const char* path : {"/p/scan.tif", "/p/scan.TIFF", "/p/raw.nef"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(read(testing::exifTiff(layout()), path));
    ASSERT_NE(reader.exifInfo(), nullptr);
    EXPECT_TRUE(reader.exifInfo()->fromTiff);
    // Section 1 holds the TIFF bytes; the window test below measures `section(1)` for the same
    // reason.
    EXPECT_EQ(reader.exifSection(), 1);
    EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTimeOriginal(),
                     *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
  }
}

TEST_P(TiffRead, AFirstDirectoryOutsideTheFileIsTakenAtOffset8) {
  testing::ExifSpec s = layout();
  // Bytes 4 to 7 of a TIFF header hold the first directory's offset; they are overwritten with
  // 1000 in the file's own byte order, and the date must still be found.
  Bytes tiff = testing::exifTiff(s);
  const Bytes offset = TiffBuilder(s.bigEndian).u32(1000);
  std::copy(offset.begin(), offset.end(), tiff.begin() + 4);
  ASSERT_TRUE(read(tiff));
  EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTime(),
                   *engine::encodeDateTime(2005, 7, 15, 14, 3, 9));
}

TEST_P(TiffRead, ADirectoryFarBehindTheImageDataIsReadThroughAWindow) {
  TiffBuilder b(GetParam());
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  // A 300,000-byte entry in the first directory puts a large gap between the head and the EXIF
  // directory.
  b.add(ifd0, {0x02BC, 1, 300'000, Bytes(300'000, ' ')});
  b.ascii(ifd0, 0x0132, "2001:01:01 00:00:00").pointer(ifd0, 0x8769, exif);
  b.ascii(exif, 0x9003, "2002:02:02 00:00:00");
  ASSERT_TRUE(read(b.build()));
  // The head and one window are read, not the 300,000 bytes between them.
  EXPECT_LE(reader.section(1).bytes.size(), kTiffHeadBytes + kTiffWindowBytes);
  EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTime(), 0);  // its value lies behind the head
  EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTimeOriginal(),
                   *engine::encodeDateTime(2002, 2, 2, 0, 0, 0));
}

TEST_P(TiffRead, OnlyTheContentDecides) {
  // The path ends in ".tif", but JPEG bytes are read as JPEG, so `fromTiff` stays false.
  ASSERT_TRUE(read(testing::exifJpeg(layout())));  // a JPEG named .tif is read as one
  EXPECT_FALSE(reader.exifInfo()->fromTiff);
  // Three bytes are too short for a TIFF header, so reading fails and no EXIF section is kept.
  EXPECT_FALSE(read(testing::bytesOf("II*")));
  EXPECT_FALSE(reader.HasExifSection());
}

TEST_P(TiffRead, SaveJpegWithExifNeverWritesATiffFile) {
  const Bytes tiff = testing::exifTiff(layout());
  ASSERT_TRUE(read(tiff));
  // Patching the value in memory succeeds; only the save to a TIFF file is refused, and the file's
  // bytes stay as they were.
  EXPECT_TRUE(reader.exifInfo()->PatchDateTime(*engine::encodeDateTime(2001, 1, 1)));
  EXPECT_FALSE(reader.SaveJpegWithExif("/p/scan.tif"));
  EXPECT_EQ(fs.content("/p/scan.tif"), tiff);
}

// Gives each instance a readable name from its byte order.
INSTANTIATE_TEST_SUITE_P(ByteOrders, TiffRead, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Motorola" : "Intel"; });

}  // namespace
}  // namespace tavik::exif
