// Lookups in the tag tables and the descriptions the rows carry.
#include <gtest/gtest.h>

#include "media/tags/TagTables.h"

namespace tavik::media {
namespace {

// Lookup returns the row itself, and every row maps back to its own address, so no two rows of one
// table share a number, the GPS row 0 and the main default row included.
TEST(LookupTagRow, FindsEveryRowOfItsOwnTable) {
  const auto main = MainTagTable();
  for (std::size_t i = 0; i < main.size(); ++i) {
    SCOPED_TRACE(main[i].tagName);
    EXPECT_EQ(&LookupTagRow(main[i].tagNumber, kMainDirectory), &main[i]);
  }
  const auto gps = GpsTagTable();
  for (std::size_t i = 0; i < gps.size(); ++i) {
    SCOPED_TRACE(gps[i].tagName);
    EXPECT_EQ(&LookupTagRow(gps[i].tagNumber, kGpsDirectory), &gps[i]);
  }
}

TEST(LookupTagRow, GivesTheDefaultRowForAMiss) {
  // A miss in either directory, and any other directory type such as 0, yields the main table's
  // default row, numbered 0.
  const TagRow& unknown = MainTagTable()[kDefaultTagRow];
  EXPECT_EQ(unknown.tagNumber, 0);
  EXPECT_EQ(unknown.tagName, "Unknown");
  EXPECT_EQ(&LookupTagRow(0x1234, kMainDirectory), &unknown);
  EXPECT_EQ(&LookupTagRow(0xFFFF, kMainDirectory), &unknown);
  EXPECT_EQ(&LookupTagRow(0x0020, kGpsDirectory), &unknown);
  EXPECT_EQ(&LookupTagRow(0x0112, 0), &unknown);
  EXPECT_EQ(LookupTagRow(0x001E, kGpsDirectory).tagName, "GPSDifferential");
  EXPECT_EQ(LookupTagRow(0x0001, kGpsDirectory).tagName, "GPSLatitudeRef");
  // The same number names different rows in the two directories.
  EXPECT_EQ(LookupTagRow(0x0001, kMainDirectory).tagName, "InteroperabilityIndex");
}

TEST(TableRowByName, IgnoresCaseAndTakesTheFirstOfTwins) {
  const auto main = MainTagTable();
  // nameAt maps the -1 of a failed search to an empty name instead of indexing with it.
  const auto nameAt = [&](int row) { return row < 0 ? std::string_view() : main[row].tagName; };
  EXPECT_EQ(nameAt(TableRowByName("exposuretime")), "ExposureTime");
  // Case is ignored, so this finds the row spelt FocalLengthin35mmFilm; where two rows share a
  // name the earlier row wins, as the next two numbers pin down.
  EXPECT_EQ(main[TableRowByName("FocalLengthIn35mmFilm")].tagNumber, 0xA405);
  EXPECT_EQ(main[TableRowByName("FlashEnergy")].tagNumber, 0x920B);
  EXPECT_EQ(main[TableRowByName("FOCALPLANERESOLUTIONUNIT")].tagNumber, 0x9210);
  EXPECT_EQ(TableRowByName("InteroperabilityIndex"), 0);
  // ImageUniqueID is the row just before the default row, which the search leaves out.
  EXPECT_EQ(TableRowByName("ImageUniqueID"), static_cast<int>(kDefaultTagRow) - 1);
  EXPECT_EQ(TableRowByName("Unknown"), -1);  // the default row is not searched
  EXPECT_EQ(TableRowByName("NoSuchTag"), -1);
  EXPECT_EQ(TableRowByName(""), -1);
}

TEST(TagTables, KeepTheNamesAsTheyAreSpelt) {
  EXPECT_EQ(LookupTagRow(0x0122, kMainDirectory).tagName, "GrayReponseUnit");
  EXPECT_EQ(LookupTagRow(0x0123, kMainDirectory).tagName, "GrayReponseCurve");
  EXPECT_EQ(LookupTagRow(0xA405, kMainDirectory).tagName, "FocalLengthin35mmFilm");
  EXPECT_EQ(LookupTagRow(0x0017, kGpsDirectory).tagName, "GPSDestBearingkRef");
}

TEST(TagTables, DescribeEveryRowByItsSpacedNameUnlessGivenOne) {
  struct Case {
    std::uint16_t tag;
    int dirType;
    const char* description;
  };
  // Where a row has no description of its own, the expected texts put a blank before a capital
  // that follows a lower-case letter or digit and none between capitals ('ISOSpeed Ratings', 'T4
  // Options'); texts like 'IPTC/NAA' are given.
  const Case cases[] = {
      {0x829A, kMainDirectory, "Exposure Time"},
      {0x8827, kMainDirectory, "ISOSpeed Ratings"},
      {0x0124, kMainDirectory, "T4 Options"},
      {0x0212, kMainDirectory, "YCb Cr Sub Sampling"},
      {0x0112, kMainDirectory, "Orientation"},
      {0x83BB, kMainDirectory, "IPTC/NAA"},
      {0xA216, kMainDirectory, "TIFF/EPStandardID"},
      {0xA405, kMainDirectory, "Focal Length in 35mm Film"},
      {0x0000, kMainDirectory, "Unknown"},
      {0x0002, kGpsDirectory, "GPSLatitude"},
      {0x0017, kGpsDirectory, "GPSDest Bearingk Ref"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(LookupTagRow(c.tag, c.dirType).description, c.description);
  }
}

TEST(TagEntryFromRow, CopiesTheRowAndNothingElse) {
  // Only number, name and code list come from the row; origin, format, value text and raw bytes
  // stay zero or empty.
  const TTagEntry entry = TagEntryFromRow(LookupTagRow(0x0112, kMainDirectory));
  EXPECT_EQ(entry.tagNumber, 0x0112);
  EXPECT_EQ(entry.tagName, "Orientation");
  EXPECT_EQ(entry.codeList, "1:Normal,3:Rotated 180°,6:CounterClockwise 90°,8:Clockwise 90°");
  EXPECT_EQ(entry.origin, 0);
  EXPECT_EQ(entry.format, 0);
  EXPECT_TRUE(entry.valueText.empty());
  EXPECT_TRUE(entry.rawBytes.empty());
}

}  // namespace
}  // namespace tavik::media
