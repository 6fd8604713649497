// The three date tags: which texts read as which dates, and what a patch writes.
#include <gtest/gtest.h>

#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::ExifSpec;

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *engine::encodeDateTime(y, mo, d, h, mi, s);
}

class DateTags : public ::testing::Test {
 protected:
  TImageInfo& read(const Bytes& file) {
    fs.addFile(kPath, file);
    EXPECT_TRUE(reader.ReadImageFile(kPath));
    EXPECT_NE(reader.exifInfo(), nullptr);
    return *reader.exifInfo();
  }
  std::string textAt(std::size_t offset) {
    const Bytes content = fs.content(kPath);
    return std::string(content.begin() + static_cast<std::ptrdiff_t>(offset),
                       content.begin() + static_cast<std::ptrdiff_t>(offset + 19));
  }

  static constexpr const char* kPath = "/p/photo.jpg";
  platform::MemoryFileSystem fs;
  TimgData reader{fs, BuildMode::All};
};

TEST_F(DateTags, TextsReadAsTheirDateOrAsNoDate) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"2005:07:15 14:03:09", at(2005, 7, 15, 14, 3, 9)},
      {"2005-07-15 14.03.09", at(2005, 7, 15, 14, 3, 9)},  // separators are not looked at
      {"2005:+7:15  4:03:09", at(2005, 7, 15, 4, 3, 9)},   // leading blanks and signs are
      {"1899:12:29 06:00:00", -1.25},                      // before day 0 the time counts down
      {"0001:01:01 00:00:00", at(1, 1, 1)},
      {"                   ", 0},
      {"2005:02:30 10:00:00", 0},
      {"2005:07:15 24:00:00", 0},
      {"2005:07:15 14:60:09", 0},
      {"2005:07:15 14:03:9 ", 0},  // a trailing blank
      {"2005:07:15 14:03:0x", 0},
      {"0000:07:15 14:03:09", 0},
      {"2005:07:15 14:03:0", 0},   // 18 characters: the zero byte takes the last place
      {"1899:12:30 00:00:00", 0},  // day 0 is no date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExifSpec layout;
    layout.dateTime = c.text;
    EXPECT_DOUBLE_EQ(read(testing::exifJpeg(layout)).FetchDateTime(), c.expected);
  }
}

TEST_F(DateTags, TheThreeTagsReadInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "MM" : "II");
    ExifSpec layout;
    layout.bigEndian = bigEndian;
    const TImageInfo& info = read(testing::exifJpeg(layout));
    EXPECT_DOUBLE_EQ(info.FetchDateTime(), at(2005, 7, 15, 14, 3, 9));
    EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), at(2004, 1, 2, 3, 4, 5));
    EXPECT_DOUBLE_EQ(info.FetchDateTimeDigitized(), at(2003, 6, 7, 8, 9, 10));
    EXPECT_EQ(info.makeText, "Tavik Camera");
    EXPECT_EQ(info.TagText("MAKE"), "Tavik Camera");
    EXPECT_EQ(info.TagText("datetimeoriginal"), "2004:01:02 03:04:05");
    EXPECT_EQ(info.versionText, "0220");
  }
}

TEST_F(DateTags, ATextCutByTheSectionEndIsNoDateAndIsNotPatched) {
  testing::TiffBuilder b(false);
  const int ifd0 = b.addDirectory();
  testing::TiffBuilder::Entry dateTime{0x0132, 2, 20, {}};
  dateTime.pointsToTail = true;
  b.add(ifd0, dateTime).tail(testing::bytesOf("2005:07:15 14:03:0"));
  const Bytes file = testing::jpegFile({testing::exifApp1(b.build())});
  TImageInfo& info = read(file);
  EXPECT_TRUE(info.dateTimePos.has_value());
  EXPECT_EQ(info.FetchDateTime(), 0);
  EXPECT_FALSE(info.PatchDateTime(at(2001, 1, 1)));
  EXPECT_TRUE(reader.SaveJpegWithExif(kPath));
  EXPECT_EQ(fs.content(kPath), file);

  // With all 19 characters just inside the section, the text reads.
  b.tail(testing::bytesOf("2005:07:15 14:03:09"));
  EXPECT_DOUBLE_EQ(read(testing::jpegFile({testing::exifApp1(b.build())})).FetchDateTime(),
                   at(2005, 7, 15, 14, 3, 9));
}

TEST_F(DateTags, APatchWritesTheTextWithoutTheFractionOfASecond) {
  const Bytes file = testing::exifJpeg();
  const std::size_t dto = testing::find(file, "2004:01:02 03:04:05");
  TImageInfo& info = read(file);
  const double value = at(2012, 1, 2, 14, 3, 9) + 0.999 / 86'400;
  ASSERT_TRUE(info.PatchDateTimeOriginal(value));
  // The reader's copy changes at once; the file only with the save.
  EXPECT_DOUBLE_EQ(info.FetchDateTimeOriginal(), at(2012, 1, 2, 14, 3, 9));
  EXPECT_EQ(fs.content(kPath), file);
  ASSERT_TRUE(reader.SaveJpegWithExif(kPath));
  EXPECT_EQ(textAt(dto), "2012:01:02 14:03:09");
}

TEST_F(DateTags, PatchesOfOddValues) {
  struct Case {
    double value;
    const char* text;  // nullptr: refused
  };
  const Case cases[] = {
      {-1.25, "1899:12:29 06:00:00"},
      {0.5, "1899:12:30 12:00:00"},
      {at(2012, 1, 2) - 0.0000001 / 86'400, "2012:01:02 00:00:00"},  // 24:00 to the millisecond
      {at(9999, 12, 31, 23, 59, 59), "9999:12:31 23:59:59"},
      {at(9999, 12, 31, 23, 59, 59) + 1, nullptr},
      {-700'000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Bytes file = testing::exifJpeg();
    const std::size_t dt = testing::find(file, "2005:07:15 14:03:09");
    TImageInfo& info = read(file);
    EXPECT_EQ(info.PatchDateTime(c.value), c.text != nullptr);
    ASSERT_TRUE(reader.SaveJpegWithExif(kPath));
    EXPECT_EQ(textAt(dt), c.text != nullptr ? c.text : "2005:07:15 14:03:09");
  }
}

TEST_F(DateTags, AMissingTagIsNeitherReadNorPatched) {
  ExifSpec layout;
  layout.original.reset();
  const Bytes file = testing::exifJpeg(layout);
  TImageInfo& info = read(file);
  EXPECT_EQ(info.originalPos, std::nullopt);
  EXPECT_EQ(info.FetchDateTimeOriginal(), 0);
  EXPECT_TRUE(info.PatchDateTimeOriginal(at(2001, 1, 1)));
  EXPECT_TRUE(reader.SaveJpegWithExif(kPath));
  EXPECT_EQ(fs.content(kPath), file);
}

TEST_F(DateTags, AValueTooShortForADateTextIsNotPatched) {
  ExifSpec layout;
  layout.dateTime = "2005:07:15";  // 11 bytes with its zero; what follows belongs to other tags
  const Bytes file = testing::exifJpeg(layout);
  TImageInfo& info = read(file);
  EXPECT_FALSE(info.PatchDateTime(at(2001, 1, 1)));
  EXPECT_TRUE(info.PatchDateTimeDigitized(at(2001, 1, 1)));
  ASSERT_TRUE(reader.SaveJpegWithExif(kPath));
  EXPECT_NE(testing::find(fs.content(kPath), "2005:07:15"), std::string::npos);
}

}  // namespace
}  // namespace tavik::media
