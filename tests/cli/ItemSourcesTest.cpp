// tavik-cli with the sources that give each item a date of its own from its content: the GPS
// time stamps of a photo and the earliest of an item's dates, on real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "JpegFixture.h"
#include "media/tiff/Tags.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

// A photo whose EXIF dates are those of exifJpeg() and whose GPS fix was at 07:59:48.25 UTC on
// 6 May 2011.
Bytes gpsPhoto() {
  TiffBuilder tiff(false);
  const int main = tiff.addDirectory();
  const int exif = tiff.addDirectory();
  const int gps = tiff.addDirectory();
  tiff.ascii(main, media::kTagDateTime, "2005:07:15 14:03:09");
  tiff.pointer(main, media::kTagExifOffset, exif);
  tiff.pointer(main, media::kTagGpsInfo, gps);
  tiff.ascii(exif, media::kTagDateTimeOriginal, "2004:01:02 03:04:05");
  tiff.ascii(gps, media::kTagGpsDateStamp, "2011:05:06");
  tiff.add(gps, {media::kTagGpsTimeStamp, 5, 3, tiff.rationals({{7, 1}, {59, 1}, {4825, 100}})});
  return jpegFile({exifApp1(tiff.build())});
}

class ItemSourcesTest : public CliFixture {};

const platform::TimeStamp kBefore = utc(2020, 1, 2, 3, 4, 5);

TEST_F(ItemSourcesTest, GpsTimeSetsFileTimesToItsInstantAndExifDatesToItsLocalTime) {
  const std::string withGps = file("gps.jpg", gpsPhoto(), kBefore);
  const std::string withoutGps = photo("plain.jpg", kBefore);
  const std::string text = textFile("notes.txt", kBefore);

  const CliResult result = run({"set-files", "--source", "gps", "--target", "modified,exifdto",
                                withGps, withoutGps, text, "--yes"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out,
            "3 files and 0 directories have been processed, but with errors:\n"
            "- One file had no GPS date and time.\n"
            "- One file had no EXIF data.\n");
  EXPECT_THAT(result.err, HasSubstr("ERR:NOSOURCE " + withoutGps + ": no GPS date and time"));
  const platform::TimeStamp modified = modifiedOf("gps.jpg");
  EXPECT_EQ(modified.seconds, utc(2011, 5, 6, 7, 59, 48).seconds);
  EXPECT_EQ(modified.nanoseconds, 250'000'000u);
  // The photo names no offset: its clock shows the instant in the computer's zone (CEST).
  EXPECT_NE(find(readWholeFile(withGps), "2011:05:06 09:59:48"), std::string::npos);
  EXPECT_EQ(modifiedOf("plain.jpg"), kBefore);
  EXPECT_EQ(modifiedOf("notes.txt"), kBefore);
}

TEST_F(ItemSourcesTest, EarliestTakesTheOldestOfCreatedModifiedAndExifDates) {
  const std::string older = photo("older.jpg", utc(2001, 1, 1, 0, 0, 0));  // before the EXIF dates
  const std::string exifFirst = photo("exif.jpg", kBefore);  // DateTimeDigitized 2003-06-07
  const std::string text = textFile("notes.txt", utc(1999, 12, 31, 10, 0, 0));

  const CliResult dry = run({"set-files", "--source", "earliest", "--target", "modified", older,
                             exifFirst, text, "--dry-run", "--yes"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(modifiedOf("exif.jpg"), kBefore);

  const CliResult result = run({"set-files", "--source", "earliest", "--target", "modified", older,
                                exifFirst, text, "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "3 files and 0 directories have been processed without errors.\n");
  EXPECT_EQ(modifiedOf("older.jpg"), utc(2001, 1, 1, 0, 0, 0));
  EXPECT_EQ(modifiedOf("exif.jpg"), utc(2003, 6, 7, 6, 9, 10));  // 08:09:10 CEST
  EXPECT_EQ(modifiedOf("notes.txt"), utc(1999, 12, 31, 10, 0, 0));
}

TEST_F(ItemSourcesTest, ItemSourcesExcludeAMainDateAndTargetSource) {
  const std::string text = textFile("notes.txt", kBefore);
  for (const char* source : {"gps", "earliest"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ(run({"set-files", "--source", source, "--date", "2020-01-01", text}).status, 2);
    EXPECT_EQ(run({"set-files", "--source", source, "--target", "source", text}).status, 2);
  }
}

}  // namespace
}  // namespace tavik::testing
