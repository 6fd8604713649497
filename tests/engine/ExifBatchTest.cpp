// Batch runs over photos: EXIF dates as source, as CSV columns and as targets.
#include <gmock/gmock.h>

#include "JpegFixture.h"
#include "MemoryTree.h"
#include "engine/CsvFiles.h"
#include "engine/DirDates.h"
#include "engine/ItemDateIO.h"
#include "engine/SetDates.h"
#include "engine/SingleItem.h"

namespace tavik::engine {
namespace {

using ::tavik::testing::exifJpeg;
using ::tavik::testing::ExifSpec;
using testing::asShown;
using testing::at;
using testing::kModifiedOnly;

class ExifBatch : public testing::MemoryTree {
 protected:
  void photo(const std::string& path, std::optional<std::string> original,
             std::optional<std::string> dateTime = "2005:07:15 14:03:09") {
    ExifSpec layout;
    layout.original = std::move(original);
    layout.dateTime = std::move(dateTime);
    fs.addFile(path, exifJpeg(layout), times(at(2000, 1, 1)));
  }
  std::string exifDate(const std::string& path, DateKind kind) {
    ItemRead read;
    RunCounters counters;
    EXPECT_TRUE(ReadItemDates(engine, path, ItemKind::File, counters, read));
    return formatDisplayDateTime(read.dates[kind]);
  }
  void source(bool OptionSet::*flag) {
    engine.options.OptSource_Modified = false;
    engine.options.*flag = true;
  }
};

TEST_F(ExifBatch, DirectoryDatesFromTheNewestCaptureTimeSkipTaglessPhotos) {
  photo("/d/a.jpg", "2004:01:02 03:04:05");
  photo("/d/b.jpg", "2006:06:06 06:06:06");
  photo("/d/tagless.jpg", std::nullopt);
  source(&OptionSet::OptSource_EXIF_DateTimeOriginal);
  targets(kModifiedOnly);
  const RunCounters counters =
      SetDirDatesFromFiles(engine, "/d", DirDateFrom::NewestFile, 0).counters;
  EXPECT_EQ(shown("/d/"), "06.06.2006 06:06:06");
  EXPECT_EQ(counters.NoExif, 1);
  EXPECT_EQ(counters.DirAccessErrors, 0);
}

TEST_F(ExifBatch, CaptureTimeBecomesTheModifiedDate) {
  photo("/d/a.jpg", "2004:01:02 03:04:05");
  source(&OptionSet::OptSource_EXIF_DateTimeOriginal);
  targets(kModifiedOnly);
  engine.options.OptOriginalTime = true;
  DateTimeValue base = at(2010, 1, 1);
  SetDatesDepthFirst(engine, "/d", base);
  EXPECT_EQ(shown("/d/a.jpg"), "02.01.2004 03:04:05");
}

TEST_F(ExifBatch, ShiftingEveryExifDateByAnHourChangesOnlyTheirTexts) {
  photo("/d/a.jpg", "2004:01:02 03:04:05");
  const auto before = fs.content("/d/a.jpg");
  engine.options.OptSource_Modified = false;
  engine.options.OptSource_EachTarget = true;
  targets({false, false, false, true, true, true});
  engine.options.OptOriginalTime = true;
  DateTimeValue base = 0;
  engine.options.SetIncreaseAmounts(0, 0, 1, 0, 0);
  const RunCounters counters = SetDatesDepthFirst(engine, "/d", base);
  EXPECT_EQ(counters.errorTotal(), 0);
  EXPECT_EQ(exifDate("/d/a.jpg", DateKind::ExifDto), "02.01.2004 04:04:05");
  EXPECT_EQ(exifDate("/d/a.jpg", DateKind::ExifDt), "15.07.2005 15:03:09");
  EXPECT_EQ(exifDate("/d/a.jpg", DateKind::ExifDtd), "07.06.2003 09:09:10");
  const auto after = fs.content("/d/a.jpg");
  ASSERT_EQ(after.size(), before.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
  EXPECT_LE(changed, 3u * 19u);
  EXPECT_EQ(shown("/d/a.jpg"), "01.01.2000 00:00:00");
}

// The times that reading a photo's content may touch are put back by the one write of its times.
TEST_F(ExifBatch, APhotoWhoseContentIsReadHasItsTimesWrittenOnce) {
  const KindFlags kCaptureTime = {false, false, false, false, true, false};
  const KindFlags cases[] = {kModifiedOnly, kCaptureTime};
  source(&OptionSet::OptSource_EXIF_DateTimeOriginal);
  engine.options.OptOriginalTime = true;
  engine.options.OptWriteProtected = true;
  engine.options.SetIncreaseAmounts(0, 0, 1, 0, 0);
  int timeWrites = 0;
  for (const KindFlags& targetKinds : cases) {
    SCOPED_TRACE(targetKinds == kModifiedOnly ? "into modified" : "into the capture time");
    ExifSpec layout;
    layout.original = "2004:01:02 03:04:05";
    fs.addFile("/d/a.jpg", exifJpeg(layout), times(at(2000, 1, 1)), platform::kAttrReadOnly);
    targets(targetKinds);
    timeWrites = 0;
    for (int i = 0; i < 2; ++i) {
      fs.beforeStep(platform::MemoryFileSystem::Step::WriteTimes, "/d/a.jpg",
                    [&] { ++timeWrites; });
    }
    DateTimeValue base = 0;
    EXPECT_EQ(SetDatesDepthFirst(engine, "/d", base).errorTotal(), 0);
    EXPECT_EQ(timeWrites, 1);
    EXPECT_EQ(fs.attributeBits("/d/a.jpg"), platform::kAttrReadOnly);
  }
}

TEST_F(ExifBatch, CsvCarriesExifCellsAndAnEmptyCellLeavesTheTagAlone) {
  photo("/d/a.jpg", "2004:01:02 03:04:05");
  photo("/d/tagless.jpg", "2004:01:02 03:04:05", std::nullopt);
  dir("/out");
  targets({false, true, false, true, false, false});
  ExportTreeCsv(engine, "/d", "/out/t.csv");
  const auto csv = fs.content("/out/t.csv");
  EXPECT_EQ(std::string(csv.begin(), csv.end()),
            "\"file\",\"modified\",\"exifdt\"\r\n"
            "\"" +
                asShown("/d/") +
                "\",\"20000101000000\",\"\"\r\n"
                "\"" +
                asShown("/d/a.jpg") +
                "\",\"20000101000000\",\"20050715140309\"\r\n"
                "\"" +
                asShown("/d/tagless.jpg") + "\",\"20000101000000\",\"\"\r\n");

  const std::string import =
      "\"file\",\"exifdto\",\"exifdt\"\r\n\"/d/a.jpg\",\"\",\"20200202020202\"\r\n";
  fs.addFile("/out/in.csv", {import.begin(), import.end()});
  const RunCounters counters = ImportCsv(engine, "/out/in.csv");
  EXPECT_EQ(counters.errorTotal(), 0);
  EXPECT_EQ(exifDate("/d/a.jpg", DateKind::ExifDt), "02.02.2020 02:02:02");
  EXPECT_EQ(exifDate("/d/a.jpg", DateKind::ExifDto), "02.01.2004 03:04:05");
}

// IFD0 with Make, a DateTime whose value offset is given, and the pointer to an EXIF directory
// with DateTimeOriginal. IFD0's table lies at 8 to 49, the Make text right behind it at 50.
::tavik::testing::Bytes craftedJpeg(std::uint32_t dateTimeOffset) {
  ::tavik::testing::TiffBuilder tiff(false);
  const int ifd0 = tiff.addDirectory();
  const int exif = tiff.addDirectory();
  tiff.ascii(ifd0, 0x010F, "Tavik Camera");
  tiff.add(ifd0, {0x0132, 2, 20, tiff.u32(dateTimeOffset)});
  tiff.pointer(ifd0, 0x8769, exif);
  tiff.ascii(exif, 0x9003, "2004:01:02 03:04:05");
  return ::tavik::testing::jpegFile({::tavik::testing::exifApp1(tiff.build())});
}

TEST_F(ExifBatch, ADateWhoseBytesWouldLandOnTheStructureIsNeverWritten) {
  struct Case {
    const char* name;
    std::uint32_t offset;
  };
  const Case cases[] = {
      {"inside the directory", 8},
      {"inside another value", 50},
      {"before the TIFF header", 0xFFFFFFFE},
  };
  targets({false, false, false, true, true, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ::tavik::testing::Bytes crafted = craftedJpeg(c.offset);
    fs.addFile("/d/crafted.jpg", crafted, times(at(2000, 1, 1)));
    engine.StartRun();
    static_cast<void>(
        SaveFileDate(engine, "/d/crafted.jpg", RunScope::RunInProgress, at(2001, 2, 3, 4, 5, 6)));
    EXPECT_EQ(engine.run.counters.ExifWriteErrors, 1);
    EXPECT_EQ(fs.content("/d/crafted.jpg"), crafted);  // DateTimeOriginal is not written either
  }
}

TEST_F(ExifBatch, EveryCopyOfADateTagIsWritten) {
  ::tavik::testing::TiffBuilder tiff(true);
  const int ifd0 = tiff.addDirectory();
  const int exif = tiff.addDirectory();
  tiff.ascii(ifd0, 0x9003, "2004:01:02 03:04:05");  // some cameras put it here too
  tiff.pointer(ifd0, 0x8769, exif);
  tiff.ascii(exif, 0x9003, "2004:01:02 03:04:05");
  const ::tavik::testing::Bytes twice =
      ::tavik::testing::jpegFile({::tavik::testing::exifApp1(tiff.build())});
  fs.addFile("/d/twice.jpg", twice, times(at(2000, 1, 1)));
  targets({false, false, false, false, true, false});
  ASSERT_TRUE(SaveFileDate(engine, "/d/twice.jpg", RunScope::OwnRun, at(2001, 2, 3, 4, 5, 6)));
  EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);
  ::tavik::testing::Bytes expected = twice;
  for (std::size_t at = ::tavik::testing::find(expected, "2004:01:02 03:04:05");
       at != std::string::npos; at = ::tavik::testing::find(expected, "2004:01:02 03:04:05")) {
    const ::tavik::testing::Bytes text = ::tavik::testing::bytesOf("2001:02:03 04:05:06");
    std::copy(text.begin(), text.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  EXPECT_EQ(fs.content("/d/twice.jpg"), expected);
}

// A photo taken at 12:00:00.25 on 2021-07-01 in Tokyo: DateTimeOriginal with its offset and
// its fraction of a second.
::tavik::testing::Bytes tokyoPhoto() {
  ::tavik::testing::TiffBuilder tiff(false);
  const int ifd0 = tiff.addDirectory();
  const int exif = tiff.addDirectory();
  tiff.pointer(ifd0, 0x8769, exif);
  tiff.ascii(exif, 0x9003, "2021:07:01 12:00:00");
  tiff.ascii(exif, 0x9011, "+09:00");
  tiff.ascii(exif, 0x9291, "25");
  return ::tavik::testing::jpegFile({::tavik::testing::exifApp1(tiff.build())});
}

TEST_F(ExifBatch, ADateWithItsOffsetIsAnInstantAndItsFractionCounts) {
  struct Case {
    const char* name;
    bool offsets;
    const char* modified;  // in Berlin
    int milliseconds;
  };
  const Case cases[] = {
      {"with offsets: 12:00 in Tokyo is 05:00 in Berlin", true, "01.07.2021 05:00:00", 250},
      {"without: the wall time as local time", false, "01.07.2021 12:00:00", 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.addFile("/d/tokyo.jpg", tokyoPhoto(), times(at(2000, 1, 1)));
    engine.options.OptExifOffsets = c.offsets;
    source(&OptionSet::OptSource_EXIF_DateTimeOriginal);
    targets(kModifiedOnly);
    engine.options.OptOriginalTime = true;
    DateTimeValue base = 0;
    SetDatesDepthFirst(engine, "/d", base);
    EXPECT_EQ(shown("/d/tokyo.jpg"), c.modified);
    EXPECT_EQ(fs.times("/d/tokyo.jpg").modified.nanoseconds,
              static_cast<std::uint32_t>(c.milliseconds) * 1'000'000u);
  }
}

TEST_F(ExifBatch, ADateWrittenIntoAnOffsetIsItsWallTimeAndTheFractionFollows) {
  fs.addFile("/d/tokyo.jpg", tokyoPhoto(), times(at(2000, 1, 1)));
  const ::tavik::testing::Bytes before = fs.content("/d/tokyo.jpg");
  // A shift by an hour keeps the offset tag and the fraction.
  targets({false, false, false, false, true, false});
  engine.options.OptOriginalTime = true;
  engine.options.OptSource_Modified = false;
  engine.options.OptSource_EachTarget = true;
  DateTimeValue base = 0;
  engine.options.SetIncreaseAmounts(0, 0, 1, 0, 0);
  SetDatesDepthFirst(engine, "/d", base);
  ::tavik::testing::Bytes shifted = before;
  const auto replace = [](::tavik::testing::Bytes& bytes, const std::string& from,
                          const std::string& to) {
    const std::size_t at = ::tavik::testing::find(bytes, from);
    ASSERT_NE(at, std::string::npos) << from;
    std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  };
  replace(shifted, "2021:07:01 12:00:00", "2021:07:01 13:00:00");
  EXPECT_EQ(fs.content("/d/tokyo.jpg"), shifted);

  // A date from the single-item save (05:00:00.500 in Berlin) is 12:00:00.500 in Tokyo.
  engine.options.OptSource_EachTarget = false;
  engine.options.OptSource_Modified = true;
  ASSERT_TRUE(SaveFileDate(engine, "/d/tokyo.jpg", RunScope::OwnRun,
                           *encodeDateTime(2022, 7, 1, 5, 0, 0, 500)));
  ::tavik::testing::Bytes saved = shifted;
  replace(saved, "2021:07:01 13:00:00", "2022:07:01 12:00:00");
  replace(saved, std::string("25\0", 3), std::string("50\0", 3));
  EXPECT_EQ(fs.content("/d/tokyo.jpg"), saved);
}

TEST_F(ExifBatch, TheXmpCopiesOfADateFollowItInTheirOwnShape) {
  const std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:exif='http://ns.adobe.com/exif/1.0/' "
      "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
      "xmlns:xmp='http://ns.adobe.com/xap/1.0/' "
      "exif:DateTimeOriginal='2004-01-02T03:04:05.25-07:00' photoshop:DateCreated='2004-01-02' "
      "xmp:CreateDate='2003-06-07T08:09:10'>"
      "<xmp:ModifyDate>yesterday</xmp:ModifyDate>"
      "</rdf:Description></rdf:RDF></x:xmpmeta>";
  ::tavik::testing::Segment xmp{
      0xE1, ::tavik::testing::bytesOf(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet)};
  const ::tavik::testing::Bytes photo =
      ::tavik::testing::jpegFile({::tavik::testing::exifApp1(::tavik::testing::exifTiff()), xmp});
  fs.addFile("/d/xmp.jpg", photo, times(at(2000, 1, 1)));
  targets({false, false, false, true, true, false});
  // 12:30:45 in Berlin summer time is 03:30:45 seven hours west of UTC.
  ASSERT_TRUE(SaveFileDate(engine, "/d/xmp.jpg", RunScope::OwnRun, at(2010, 7, 8, 12, 30, 45)));
  const ::tavik::testing::Bytes after = fs.content("/d/xmp.jpg");
  ASSERT_EQ(after.size(), photo.size());
  const std::string text(after.begin(), after.end());
  EXPECT_NE(text.find("exif:DateTimeOriginal='2010-07-08T03:30:45.00-07:00'"), std::string::npos);
  EXPECT_NE(text.find("photoshop:DateCreated='2010-07-08'"), std::string::npos);
  EXPECT_NE(text.find("xmp:CreateDate='2003-06-07T08:09:10'"), std::string::npos);  // not a target
  EXPECT_NE(text.find("<xmp:ModifyDate>yesterday</xmp:ModifyDate>"), std::string::npos);
  EXPECT_THAT(engine.run.log.lines(),
              ::testing::Contains(::testing::HasSubstr("xmp:ModifyDate=yesterday")));
}

}  // namespace
}  // namespace tavik::engine
