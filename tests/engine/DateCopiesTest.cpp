// Every copy of a photo's date follows a change of it: a shift moves each copy by the same amount
// on its own clock, whatever zone the computer is in; a date set from a source puts one instant
// into each copy, in the copy's own zone. Run in three zones, on the public TIFF sample and on a
// JPEG made in code, comparing whole files: only the date texts change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "JpegFixture.h"
#include "MemoryTree.h"
#include "engine/SetDates.h"
#include "engine/SingleItem.h"
#include "support/ScopedTimeZone.h"

namespace tavik::engine {
namespace {

using ::tavik::testing::Bytes;
using ::tavik::testing::bytesOf;
using testing::at;

// A zone, and what a date set there becomes in copies with zones of their own.
struct Zone {
  const char* name;
  const char* tz;
  // 2001-02-03 04:05:06 local, seven hours west.
  const char* p6Copy;
  // 2010-07-08 12:30:45 local: as an EXIF text nine hours east, in XMP nine hours east (with two
  // fraction digits), in UTC and seven hours west.
  const char* tokyoWall;
  const char* plusNine;
  const char* utc;
  const char* sevenWest;
};

void PrintTo(const Zone& zone, std::ostream* out) { *out << zone.name; }

const Zone kZones[] = {
    {"Berlin", "Europe/Berlin", "2001-02-02T20:05:06-07:00", "2010:07:08 19:30:45",
     "2010-07-08T19:30:45.00+09:00", "2010-07-08T10:30:45Z", "2010-07-08T03:30:45-07:00"},
    {"LosAngeles", "America/Los_Angeles", "2001-02-03T05:05:06-07:00", "2010:07:09 04:30:45",
     "2010-07-09T04:30:45.00+09:00", "2010-07-08T19:30:45Z", "2010-07-08T12:30:45-07:00"},
    {"Tokyo", "Asia/Tokyo", "2001-02-02T12:05:06-07:00", "2010:07:08 12:30:45",
     "2010-07-08T12:30:45.00+09:00", "2010-07-08T03:30:45Z", "2010-07-07T20:30:45-07:00"},
};

// Every occurrence of `from` replaced by `to`, which has its length.
Bytes replaced(Bytes bytes, const std::vector<std::pair<std::string, std::string>>& texts) {
  for (const auto& [from, to] : texts) {
    EXPECT_EQ(from.size(), to.size()) << from;
    std::size_t found = 0;
    for (std::size_t at = ::tavik::testing::find(bytes, from); at != std::string::npos;
         at = ::tavik::testing::find(bytes, from)) {
      std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
      ++found;
    }
    EXPECT_NE(found, 0u) << from;
  }
  return bytes;
}

// The date texts of the photo made in code: its EXIF tags (DateTimeOriginal with the offset
// +09:00) and their XMP copies in several shapes.
struct PhotoTexts {
  std::string dateTime, original, digitized;
  std::string xmpOriginal, xmpDay, xmpCreated, xmpDigitized, xmpModified, tiffDateTime;
};

Bytes photo(const PhotoTexts& t) {
  ::tavik::testing::TiffBuilder tiff(false);
  const int ifd0 = tiff.addDirectory();
  const int exif = tiff.addDirectory();
  tiff.ascii(ifd0, 0x0132, t.dateTime);
  tiff.pointer(ifd0, 0x8769, exif);
  tiff.ascii(exif, 0x9003, t.original);
  tiff.ascii(exif, 0x9004, t.digitized);
  tiff.ascii(exif, 0x9011, "+09:00");
  const std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:exif='http://ns.adobe.com/exif/1.0/' "
      "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
      "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
      "exif:DateTimeOriginal='" +
      t.xmpOriginal + "' photoshop:DateCreated='" + t.xmpDay + "' xmp:CreateDate='" + t.xmpCreated +
      "' exif:DateTimeDigitized='" + t.xmpDigitized + "' xmp:ModifyDate='" + t.xmpModified +
      "' tiff:DateTime='" + t.tiffDateTime + "'/></rdf:RDF></x:xmpmeta>";
  return ::tavik::testing::jpegFile(
      {::tavik::testing::exifApp1(tiff.build()),
       {0xE1, bytesOf(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet)}});
}

const PhotoTexts kPhoto = {
    "2005:07:15 14:03:09", "2004:01:02 03:04:05",
    "2003:06:07 08:09:10", "2004-01-02T03:04:05.25+09:00",
    "2004-01-02",          "2003-06-07T08:09:10Z",
    "2003-06-07T08:09",    "2005-07-15T14:03:09-07:00",
    "2005:07:15 14:03:09",
};

Bytes sample(const std::string& name) {
  const char* folder = std::getenv("TAVIK_SAMPLES");
  if (folder == nullptr) return {};
  std::ifstream in(std::filesystem::path(folder) / "media" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DateCopies : public testing::MemoryTree, public ::testing::WithParamInterface<Zone> {
 protected:
  DateCopies() { targets({false, false, false, true, true, true}); }

  ::tavik::testing::ScopedTimeZone m_zone{GetParam().tz};
};

TEST_P(DateCopies, AShiftMovesEveryCopyOfTheSampleByTheShift) {
  const Bytes p6 = sample("P6_tiff.tif");
  if (p6.empty()) GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
  fs.addFile("/d/p6.tif", p6, times(at(2020, 1, 1)));
  shift("/d/p6.tif", {0, 0, 1, 0, 0});
  EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);
  // The date alone stays on its day; the metadata date is no copy.
  EXPECT_EQ(
      fs.content("/d/p6.tif"),
      replaced(p6,
               {
                   {"2013:05:15 09:42:30", "2013:05:15 10:42:30"},
                   {"2010:09:30 16:06:06", "2010:09:30 17:06:06"},
                   {"Original>2010-09-30T16:06:06-07:00", "Original>2010-09-30T17:06:06-07:00"},
                   {"Digitized>2010-09-30T16:06:06-07:00", "Digitized>2010-09-30T17:06:06-07:00"},
                   {"CreateDate>2013-05-15T09:42:30-07:00", "CreateDate>2013-05-15T10:42:30-07:00"},
                   {"ModifyDate>2013-05-15T09:42:30-07:00", "ModifyDate>2013-05-15T10:42:30-07:00"},
               }));
}

TEST_P(DateCopies, ATypedDateGoesIntoEveryCopyOfTheSampleAsOneInstant) {
  const Bytes p6 = sample("P6_tiff.tif");
  if (p6.empty()) GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
  fs.addFile("/d/p6.tif", p6, times(at(2020, 1, 1)));
  ASSERT_TRUE(SaveFileDate(engine, "/d/p6.tif", RunScope::OwnRun, at(2001, 2, 3, 4, 5, 6)));
  EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);
  const std::string copy = GetParam().p6Copy;
  EXPECT_EQ(fs.content("/d/p6.tif"),
            replaced(p6, {
                             {"2013:05:15 09:42:30", "2001:02:03 04:05:06"},
                             {"2010:09:30 16:06:06", "2001:02:03 04:05:06"},
                             {"DateCreated>2010-01-01", "DateCreated>2001-02-03"},
                             {"Original>2010-09-30T16:06:06-07:00", "Original>" + copy},
                             {"Digitized>2010-09-30T16:06:06-07:00", "Digitized>" + copy},
                             {"CreateDate>2013-05-15T09:42:30-07:00", "CreateDate>" + copy},
                             {"ModifyDate>2013-05-15T09:42:30-07:00", "ModifyDate>" + copy},
                         }));
}

TEST_P(DateCopies, EachShapeOfCopyFollowsAShiftAndATypedDate) {
  // With offsets, DateTimeOriginal and its +09:00 are an instant; the other tags local time.
  engine.options.OptExifOffsets = true;
  fs.addFile("/d/a.jpg", photo(kPhoto), times(at(2020, 1, 1)));
  fs.addFile("/d/b.jpg", photo(kPhoto), times(at(2020, 1, 1)));

  // Five hours back: the date taken moves to the day before, and the date alone with it.
  shift("/d/a.jpg", {0, 0, -5, 0, 0});
  EXPECT_EQ(fs.content("/d/a.jpg"),
            photo({"2005:07:15 09:03:09", "2004:01:01 22:04:05", "2003:06:07 03:09:10",
                   "2004-01-01T22:04:05.25+09:00", "2004-01-01", "2003-06-07T03:09:10Z",
                   "2003-06-07T03:09", "2005-07-15T09:03:09-07:00", "2005:07:15 09:03:09"}));

  engine.options.OptSource_EachTarget = false;
  engine.options.OptSource_Modified = true;
  ASSERT_TRUE(SaveFileDate(engine, "/d/b.jpg", RunScope::OwnRun, at(2010, 7, 8, 12, 30, 45)));
  const Zone& z = GetParam();
  EXPECT_EQ(fs.content("/d/b.jpg"),
            photo({"2010:07:08 12:30:45", z.tokyoWall, "2010:07:08 12:30:45", z.plusNine,
                   std::string(z.plusNine).substr(0, 10), z.utc, "2010-07-08T12:30", z.sevenWest,
                   "2010:07:08 12:30:45"}));
  EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, DateCopies, ::testing::ValuesIn(kZones),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tavik::engine
