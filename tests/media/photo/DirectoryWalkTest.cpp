// The walk through the directories of an EXIF section: where it starts, which entries it takes,
// and that crafted offsets end a directory instead of reading outside the section or looping.
#include <gtest/gtest.h>

#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::TiffBuilder;

constexpr std::uint16_t kMake = 0x010F;
constexpr std::uint16_t kDateTime = 0x0132;
constexpr std::uint16_t kExifOffset = 0x8769;
constexpr std::uint16_t kGpsInfo = 0x8825;
constexpr std::uint16_t kOriginal = 0x9003;
constexpr std::uint16_t kDigitized = 0x9004;
constexpr std::uint16_t kSubIfds = 0x014A;
constexpr std::uint16_t kInteroperabilityOffset = 0xA005;
constexpr std::uint16_t kFormatIfd = 13;

double at(int y, int mo, int d) { return *engine::encodeDateTime(y, mo, d); }

class DirectoryWalk : public ::testing::TestWithParam<bool> {
 protected:
  bool bigEndian() const { return GetParam(); }
  const TImageInfo& read(const TiffBuilder& tiff) {
    fs.addFile("/p/photo.jpg", testing::jpegFile({testing::exifApp1(tiff.build())}));
    EXPECT_TRUE(reader.ReadImageFile("/p/photo.jpg"));
    EXPECT_NE(reader.exifInfo(), nullptr);
    return *reader.exifInfo();
  }

  platform::MemoryFileSystem fs;
  TimgData reader{fs, BuildMode::All};
};

TEST_P(DirectoryWalk, AFirstDirectoryOffsetOf0MeansTheOneBehindTheHeader) {
  TiffBuilder b(bigEndian());
  b.ascii(b.addDirectory(), kDateTime, "2001:01:01 00:00:00").statedFirstOffset(0);
  EXPECT_DOUBLE_EQ(read(b).FetchDateTime(), at(2001, 1, 1));
}

TEST_P(DirectoryWalk, PointersBackToAWalkedDirectoryAreNotFollowed) {
  TiffBuilder b(bigEndian());
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  b.ascii(ifd0, kMake, "Maker").pointer(ifd0, kExifOffset, exif);
  b.ascii(exif, kOriginal, "2002:02:02 00:00:00").pointer(exif, kExifOffset, ifd0);
  b.pointer(exif, kGpsInfo, exif);  // a directory that names itself
  const TImageInfo& info = read(b);
  EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), at(2002, 2, 2));
  EXPECT_EQ(info.tagCount(), 5);
}

TEST_P(DirectoryWalk, EveryDirectoryPointerOfTheFormatIfdIsFollowed) {
  TiffBuilder b(bigEndian());
  const int ifd0 = b.addDirectory();
  const int sub = b.addDirectory();
  const int exif = b.addDirectory();
  const int interop = b.addDirectory();
  const int gps = b.addDirectory();
  b.pointer(ifd0, kSubIfds, sub, kFormatIfd).pointer(ifd0, kExifOffset, exif, kFormatIfd);
  b.pointer(ifd0, kGpsInfo, gps, kFormatIfd);
  b.ascii(sub, kDateTime, "2001:01:01 00:00:00");
  b.ascii(exif, kOriginal, "2002:02:02 00:00:00");
  b.pointer(exif, kInteroperabilityOffset, interop, kFormatIfd);
  b.ascii(interop, kDigitized, "2003:03:03 00:00:00");
  b.add(gps, {0x0001, 2, 2, testing::bytesOf(std::string("N\0", 2))});
  const TImageInfo& info = read(b);
  EXPECT_DOUBLE_EQ(info.FetchDateTime(), at(2001, 1, 1));
  EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), at(2002, 2, 2));
  EXPECT_DOUBLE_EQ(info.FetchDateTimeDigitized(), at(2003, 3, 3));
  EXPECT_EQ(info.TagText("GPSLatitudeRef"), "N");
}

TEST_P(DirectoryWalk, ASubDirectoryPastTheSectionEndsAloneAndTheWalkGoesOn) {
  TiffBuilder b(bigEndian());
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  TiffBuilder::Entry broken{kGpsInfo, 4, 1, {}};
  broken.pointsToTail = true;  // an entry count of 500 with no entries behind it
  b.ascii(ifd0, kDateTime, "2001:01:01 00:00:00")
      .add(ifd0, broken)
      .pointer(ifd0, kExifOffset, exif);
  b.ascii(exif, kOriginal, "2002:02:02 00:00:00");
  b.tail(b.u16(500));
  const TImageInfo& info = read(b);
  EXPECT_DOUBLE_EQ(info.FetchDateTime(), at(2001, 1, 1));
  EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), at(2002, 2, 2));
  EXPECT_EQ(reader.errorText(), "<none>");
}

TEST_P(DirectoryWalk, AFirstDirectoryPastTheSectionYieldsNoDates) {
  TiffBuilder b(bigEndian());
  b.ascii(b.addDirectory(), kDateTime, "2001:01:01 00:00:00").statedFirstOffset(0xFFFFFFF0);
  const TImageInfo& info = read(b);
  EXPECT_EQ(info.dateTimePos, std::nullopt);
  EXPECT_EQ(info.tagCount(), 0);
}

TEST_P(DirectoryWalk, TheLastOccurrenceOfATagWinsAndUnknownFormatsAreSkipped) {
  TiffBuilder b(bigEndian());
  const int ifd0 = b.addDirectory();
  b.ascii(ifd0, kDateTime, "2001:01:01 00:00:00").ascii(ifd0, kDateTime, "2002:02:02 00:00:00");
  b.add(ifd0, {kDateTime, 13, 20, Bytes(20, '9')});
  b.add(ifd0, {kDateTime, 0, 20, Bytes(20, '9')});
  EXPECT_DOUBLE_EQ(read(b).FetchDateTime(), at(2002, 2, 2));
}

TEST_P(DirectoryWalk, ValuesOfUpToFourBytesLieInTheEntry) {
  TiffBuilder b(bigEndian());
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  b.ascii(ifd0, kMake, "ABC").pointer(ifd0, kExifOffset, exif);
  b.ascii(exif, 0x0110, "Long model name");
  const TImageInfo& info = read(b);
  EXPECT_EQ(info.makeText, "ABC");
  EXPECT_EQ(info.modelText, "Long model name");
  EXPECT_EQ(info.TagText("Model"), "Long model name");
  EXPECT_EQ(info.FindTag("Make"), 0);
  EXPECT_EQ(info.FindTag("Artist"), -1);
}

TEST_P(DirectoryWalk, ValueOffsetsOutsideTheSectionReadAsNoValue) {
  TiffBuilder b(bigEndian());
  const int ifd0 = b.addDirectory();
  b.add(ifd0, {kDateTime, 2, 20, {}});  // the offset stays 0: position 8, the TIFF header
  b.add(ifd0, {kOriginal, 2, 0xFFFFFFFF, {}});
  b.add(ifd0, {0x0100, 3, 1, b.u16(640)});
  Bytes tiff = b.build();
  // DateTimeOriginal claims 4 GiB of text far behind the section.
  const std::size_t originalEntry = 8 + 2 + 12;
  const Bytes far = b.u32(0x7FFFFFF0);
  std::copy(far.begin(), far.end(), tiff.begin() + static_cast<std::ptrdiff_t>(originalEntry + 8));
  fs.addFile("/p/photo.jpg", testing::jpegFile({testing::exifApp1(tiff)}));
  ASSERT_TRUE(reader.ReadImageFile("/p/photo.jpg"));
  TImageInfo& info = *reader.exifInfo();
  EXPECT_EQ(info.FetchDateTime(), 0);  // the bytes of the header are no date
  EXPECT_EQ(info.FetchDateTimeOriginal(), 0);
  EXPECT_FALSE(info.PatchDateTimeOriginal(at(2001, 1, 1)));
  EXPECT_EQ(info.pixelWidth, 640);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, DirectoryWalk, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Motorola" : "Intel"; });

}  // namespace
}  // namespace tavik::media
