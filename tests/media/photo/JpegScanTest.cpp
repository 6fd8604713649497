// Which files the reader takes as JPEG files with metadata, and which section it takes as the
// EXIF section.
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
using testing::Segment;

double dateTimeOf(const TimgData& reader) {
  return reader.exifInfo() == nullptr ? 0 : reader.exifInfo()->FetchDateTime();
}

Segment exifWithDate(const std::string& dateTime) {
  ExifSpec layout;
  layout.dateTime = dateTime;
  return testing::exifApp1(testing::exifTiff(layout));
}

class JpegScan : public ::testing::Test {
 protected:
  bool read(const Bytes& file, const std::string& path = "/p/photo.jpg") {
    fs.addFile(path, file);
    return reader.ReadImageFile(path);
  }

  platform::MemoryFileSystem fs;
  TimgData reader{fs, BuildMode::All};
};

TEST_F(JpegScan, SectionOrdersThatDecideWhereTheExifDataIs) {
  const double first = *engine::encodeDateTime(2001, 1, 1);
  const double second = *engine::encodeDateTime(2002, 2, 2);
  const Segment exifA = exifWithDate("2001:01:01 00:00:00");
  const Segment exifB = exifWithDate("2002:02:02 00:00:00");
  const Segment app0 = testing::app0Jfif();
  const Segment app2 = testing::app2();
  const Segment com = testing::comment("a comment");
  struct Case {
    const char* name;
    std::vector<Segment> segments;
    bool result;
    int exifSlot;
    int app0Slot;
    double dateTime;
  };
  const Case cases[] = {
      {"APP0 then EXIF", {app0, exifA}, true, 2, 1, first},
      {"EXIF then APP0", {exifA, app0}, true, 1, 2, first},
      {"EXIF fifth, nothing before", {app0, app2, app2, app2, exifA}, false, 0, 1, 0},
      {"EXIF fifth after a comment", {app0, com, app2, app2, exifA}, true, 5, 1, first},
      {"EXIF sixth", {com, app0, app2, app2, app2, exifA}, true, 0, 2, 0},
      {"two EXIF sections: the first counts", {exifA, exifB}, true, 1, 0, first},
      {"XMP before EXIF", {app0, testing::xmpApp1(), exifB}, true, 3, 1, second},
      {"XMP after EXIF", {exifA, testing::xmpApp1()}, true, 1, 0, first},
      {"XMP only", {app0, testing::xmpApp1()}, true, 2, 1, 0},
      {"IPTC and comment only", {testing::app13Iptc(), com}, true, 0, 0, 0},
      {"no metadata", {app0, app2}, false, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(testing::jpegFile(c.segments)), c.result);
    EXPECT_EQ(reader.exifSection(), c.exifSlot);
    EXPECT_EQ(reader.HasExifSection(), c.exifSlot != 0);
    EXPECT_EQ(reader.app0Section(), c.app0Slot);
    EXPECT_DOUBLE_EQ(dateTimeOf(reader), c.dateTime);
    EXPECT_EQ(reader.errorText(), c.result ? "<none>" : "Not an EXIF file");
  }
}

TEST_F(JpegScan, ADroppedApp1GivesItsSlotToTheNextSection) {
  ASSERT_TRUE(
      read(testing::jpegFile({exifWithDate("2001:01:01 00:00:00"),
                              exifWithDate("2002:02:02 00:00:00"), testing::comment("c")})));
  EXPECT_EQ(reader.commentSection(), 2);
  EXPECT_EQ(reader.section(2).marker, 0xFE);
}

TEST_F(JpegScan, FilesAreToldByTheirContentNotTheirName) {
  struct Case {
    const char* path;
    Bytes content;
    bool result;
    const char* errorText;
  };
  const Bytes jpeg = testing::exifJpeg();
  const Case cases[] = {
      {"/p/upper.JPG", jpeg, true, "<none>"},
      {"/p/photo.jpeg", jpeg, true, "<none>"},
      {"/p/photo.jpe", jpeg, true, "<none>"},
      {"/p/photo.jfif", jpeg, true, "<none>"},
      {"/p/noextension", jpeg, true, "<none>"},
      {"/p.d/photo.heic", jpeg, true, "<none>"},
      {"/p/image.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, false, "Not an EXIF file"},
      {"/p/empty.jpg", {}, false, "Not an EXIF file"},
      {"/p/soi-only.jpg", {0xFF, 0xD8}, false, "Not an EXIF file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(read(c.content, c.path), c.result);
    EXPECT_EQ(reader.errorText(), c.errorText);
  }
  EXPECT_FALSE(reader.ReadImageFile("/p/missing.jpg"));
  EXPECT_EQ(reader.errorText(), "");
  fs.failOpen("/p/upper.JPG");
  EXPECT_FALSE(reader.ReadImageFile("/p/upper.JPG"));
  EXPECT_EQ(reader.errorText(), "Illegal Exif construction");
}

TEST_F(JpegScan, AnApp1WithoutValidExifHeaderIsTakenButHoldsNoDates) {
  Segment wrongId = exifWithDate("2001:01:01 00:00:00");
  wrongId.payload[3] = 'x';
  Segment wrongOrder = exifWithDate("2001:01:01 00:00:00");
  wrongOrder.payload[6] = 'X';
  for (const Segment& s : {wrongId, wrongOrder}) {
    ASSERT_TRUE(read(testing::jpegFile({testing::app0Jfif(), s})));
    EXPECT_TRUE(reader.HasExifSection());
    EXPECT_EQ(reader.exifInfo()->dateTimePos, std::nullopt);
    EXPECT_EQ(reader.exifInfo()->FetchDateTime(), 0);
  }
}

TEST_F(JpegScan, MalformedSectionListsEndTheScanWithWhatWasFound) {
  const Bytes exif = testing::exifJpeg();
  const std::size_t afterExif = 4 + testing::exifApp1(testing::exifTiff()).payload.size() + 2;
  struct Case {
    const char* name;
    Bytes file;
    bool result;
  };
  Bytes lengthBelowTwo(exif.begin(), exif.begin() + static_cast<std::ptrdiff_t>(afterExif));
  lengthBelowTwo.insert(lengthBelowTwo.end(), {0xFF, 0xDB, 0x00, 0x01, 0xAA, 0xBB});
  Bytes fillBytes = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF};
  fillBytes.insert(fillBytes.end(), exif.begin() + 3, exif.end());
  const Case cases[] = {
      {"cut inside the EXIF section", Bytes(exif.begin(), exif.begin() + 40), true},
      {"cut right after the EXIF section",
       Bytes(exif.begin(), exif.begin() + static_cast<std::ptrdiff_t>(afterExif)), true},
      {"cut inside the next marker",
       Bytes(exif.begin(), exif.begin() + static_cast<std::ptrdiff_t>(afterExif + 3)), true},
      {"length field below 2", lengthBelowTwo, true},
      {"fill bytes before a marker", fillBytes, true},
      {"cut inside the first marker", {0xFF, 0xD8, 0xFF}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.file), c.result);
  }
  // The date of the whole EXIF section before the cut is there.
  ASSERT_TRUE(read(Bytes(exif.begin(), exif.begin() + static_cast<std::ptrdiff_t>(afterExif))));
  EXPECT_DOUBLE_EQ(dateTimeOf(reader), *engine::encodeDateTime(2005, 7, 15, 14, 3, 9));
}

TEST_F(JpegScan, TheScanStopsAtTheFirstScanMarker) {
  // Sections behind the scan header are image data as far as the reader knows.
  Bytes file = testing::jpegFile({testing::comment("c")});
  const Segment exif = exifWithDate("2001:01:01 00:00:00");
  file.insert(file.end(), {0xFF, 0xE1, 0, 0});
  file[file.size() - 2] = static_cast<std::uint8_t>((exif.payload.size() + 2) >> 8);
  file[file.size() - 1] = static_cast<std::uint8_t>((exif.payload.size() + 2) & 0xFF);
  file.insert(file.end(), exif.payload.begin(), exif.payload.end());
  EXPECT_TRUE(read(file));
  EXPECT_EQ(reader.commentSection(), 1);
  EXPECT_FALSE(reader.HasExifSection());
  EXPECT_EQ(reader.section(reader.sectionCount()).marker, 0xDA);
}

}  // namespace
}  // namespace tavik::media
