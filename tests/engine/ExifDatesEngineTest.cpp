// The EXIF dates of one item as the engine reads and writes them: what counts as a failure, what
// is written, and what the file-system times end as.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "engine/Engine.h"
#include "engine/ItemDateIO.h"
#include "engine/SingleItem.h"
#include "platform/DiskFileSystem.h"
#include "platform/MemoryFileSystem.h"
#include "platform/PathForm.h"
#include "support/TempDir.h"

namespace tavik::engine {
namespace {

using platform::ItemTimes;
using platform::onDisk;
using platform::shownPath;
using testing::Bytes;
using testing::ExifSpec;

const ItemTimes kTimes{{1'500'000'000, 100}, {1'600'000'000, 200}, {1'610'000'000, 300}};
const std::string kPhoto = "/p/photo.jpg";

DateTimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *encodeDateTime(y, mo, d, h, mi, s);
}

// The 19 characters at the place where `text` stood in `before`.
std::string textNow(const Bytes& before, const Bytes& after, const std::string& text) {
  const std::size_t offset = testing::find(before, text);
  if (offset == std::string::npos || offset + 19 > after.size()) return {};
  return std::string(after.begin() + static_cast<std::ptrdiff_t>(offset),
                     after.begin() + static_cast<std::ptrdiff_t>(offset + 19));
}

Bytes bigEndian32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// `bytes` with `with` written over them at `at`.
Bytes patched(Bytes bytes, std::size_t at, const Bytes& with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// The offset of the size field of the first box or chunk of type `type`.
std::size_t boxAt(const Bytes& bytes, const std::string& type) {
  return testing::find(bytes, type) - 4;
}

// A HEIF photo whose `meta` box states a size below its own header.
Bytes damagedHeic() {
  const Bytes file = testing::heifFile(testing::exifTiff()).bytes;
  return patched(file, boxAt(file, "meta"), bigEndian32(4));
}

// A movie whose track reaches past the end of its movie box.
Bytes damagedMovie() {
  const Bytes header = testing::box("mvhd", Bytes(100, 0));
  const Bytes file =
      testing::concat({testing::ftyp("qt  ", {"qt  "}),
                       testing::box("moov", testing::concat({header, testing::box("trak", {})}))});
  return patched(file, boxAt(file, "trak"), bigEndian32(500));
}

// A JPEG photo whose header does not decode: a quantisation table of a precision that is none.
Bytes brokenJpeg() {
  Bytes file = testing::exifJpeg();
  file[testing::find(file, "\xFF\xDB") + 4] = 0x07;
  return file;
}

// A PNG photo whose EXIF chunk does not match its CRC.
Bytes pngWithBadCrc() {
  const Bytes tiff = testing::exifTiff();
  Bytes file = testing::pngFile({testing::pngChunk("eXIf", tiff)});
  file[boxAt(file, "eXIf") + 8 + tiff.size()] ^= 0xFF;
  return file;
}

class ExifDatesOfOneItem : public ::testing::Test {
 protected:
  void put(const Bytes& content, const std::string& path = kPhoto, std::uint32_t attributes = 0) {
    fs.addFile(path, content, kTimes, attributes);
  }
  void source(bool OptionSet::*flag) {
    engine.options.OptSource_Modified = false;
    engine.options.*flag = true;
  }
  void targets(const KindFlags& flags) {
    engine.options.OptTarget_Source = false;
    engine.options.SetTargets(flags);
  }

  platform::MemoryFileSystem fs;
  SilentUserInterface ui;
  Engine engine{fs, ui};
};

TEST_F(ExifDatesOfOneItem, TheSourceDateIsReadFromTheTag) {
  put(testing::exifJpeg());
  source(&OptionSet::OptSource_EXIF_DateTimeOriginal);
  DateTimeValue value = 0;
  ASSERT_TRUE(ReadFileSourceDate(engine, kPhoto, RunScope::OwnRun, value));
  EXPECT_DOUBLE_EQ(value, at(2004, 1, 2, 3, 4, 5));
  EXPECT_EQ(engine.run.counters, RunCounters{});
  EXPECT_EQ(fs.times(kPhoto), kTimes);
}

TEST_F(ExifDatesOfOneItem, AMissingTargetTagFailsTheRead) {
  ExifSpec layout;
  layout.original.reset();
  put(testing::exifJpeg(layout));
  source(&OptionSet::OptSource_EXIF_DateTime);
  targets({false, false, false, false, true, false});
  DateTimeValue value = 0;
  EXPECT_FALSE(ReadFileSourceDate(engine, kPhoto, RunScope::OwnRun, value));
  EXPECT_EQ(engine.run.counters.NoExif, 1);
  EXPECT_EQ(engine.run.log.lines(),
            std::vector<std::string>{"ERR:EXIFREAD " + shownPath("/p/photo.jpg") +
                                     ": tag DateTimeOriginal missing"});
}

TEST_F(ExifDatesOfOneItem, AMissingTargetTagIsReportedAndTheTagsThereAreWritten) {
  ExifSpec layout;
  layout.original.reset();
  const Bytes file = testing::exifJpeg(layout);
  put(file);
  targets({false, false, false, true, true, false});
  EXPECT_TRUE(SaveFileDate(engine, kPhoto, RunScope::OwnRun, at(2001, 2, 3)));
  RunCounters expected;
  expected.MissingTargetTags = 1;
  EXPECT_EQ(engine.run.counters, expected);
  EXPECT_EQ(textNow(file, fs.content(kPhoto), "2005:07:15 14:03:09"), "2001:02:03 00:00:00");
  EXPECT_THAT(engine.run.log.lines(),
              ::testing::Contains("ERR:EXIFWRITE " + shownPath("/p/photo.jpg") +
                                  ": tag DateTimeOriginal missing "
                                  "(\"add missing EXIF dates\" adds it to JPEG files)"));
}

TEST_F(ExifDatesOfOneItem, TheTargetsArePatchedAndTheFileSystemTargetsWritten) {
  const Bytes file = testing::exifJpeg();
  put(file);
  targets({false, true, false, true, true, false});
  ASSERT_TRUE(SaveFileDate(engine, kPhoto, RunScope::OwnRun, at(2021, 3, 4, 5, 6, 7)));
  EXPECT_EQ(engine.run.counters, RunCounters{});
  const Bytes saved = fs.content(kPhoto);
  EXPECT_EQ(textNow(file, saved, "2005:07:15 14:03:09"), "2021:03:04 05:06:07");
  EXPECT_EQ(textNow(file, saved, "2004:01:02 03:04:05"), "2021:03:04 05:06:07");
  EXPECT_EQ(textNow(file, saved, "2003:06:07 08:09:10"), "2003:06:07 08:09:10");
  EXPECT_NE(fs.times(kPhoto).modified, kTimes.modified);
  EXPECT_EQ(fs.times(kPhoto).accessed, kTimes.accessed);

  // Read back, the tags give the new date.
  source(&OptionSet::OptSource_EXIF_DateTime);
  DateTimeValue value = 0;
  ASSERT_TRUE(ReadFileSourceDate(engine, kPhoto, RunScope::OwnRun, value));
  EXPECT_DOUBLE_EQ(value, at(2021, 3, 4, 5, 6, 7));
}

TEST_F(ExifDatesOfOneItem, TheTimeOfDayAloneGoesIntoAnUnreadableText) {
  ExifSpec layout;
  layout.dateTime = "unreadable date txt";
  const Bytes file = testing::exifJpeg(layout);
  put(file);
  engine.options.OptDate = false;
  targets({false, false, false, true, false, false});
  EXPECT_TRUE(SaveFileDate(engine, kPhoto, RunScope::OwnRun, at(2012, 1, 2, 15, 30)));
  EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);
  EXPECT_EQ(textNow(file, fs.content(kPhoto), "unreadable date txt"), "1899:12:30 15:30:00");
}

TEST_F(ExifDatesOfOneItem, AMergedValueOf0LeavesThatTagAloneAndCounts) {
  ExifSpec layout;
  layout.original = "unreadable date txt";
  const Bytes file = testing::exifJpeg(layout);
  put(file);
  targets({false, false, false, true, true, false});
  ItemDates newDates;
  newDates[DateKind::ExifDt] = at(2021, 3, 4);
  RunCounters counters;
  engine.StartRun();
  EXPECT_TRUE(WriteItemDates(engine, kPhoto, newDates, ItemKind::File, counters));
  EXPECT_EQ(counters.ExifWriteErrors, 1);
  // The unreadable text already failed the read of the present dates.
  EXPECT_EQ(engine.run.log.lines(),
            (std::vector<std::string>{"ERR:EXIFREAD " + shownPath("/p/photo.jpg") +
                                          ": tag DateTimeOriginal holds no valid date",
                                      "ERR:EXIFWRITE " + shownPath("/p/photo.jpg") +
                                          ": tag DateTimeOriginal holds no valid date"}));
  const Bytes saved = fs.content(kPhoto);
  EXPECT_EQ(textNow(file, saved, "2005:07:15 14:03:09"), "2021:03:04 00:00:00");
  EXPECT_EQ(textNow(file, saved, "unreadable date txt"), "unreadable date txt");
}

TEST_F(ExifDatesOfOneItem, FilesThatCannotTakeTheDatesStayAsTheyWereAndAreCounted) {
  struct Case {
    const char* path;
    Bytes content;
    std::uint32_t attributes;
    const char* why;
  };
  const Case cases[] = {
      {"/p/image.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 0, "no EXIF data"},
      {"/p/png-named.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 0, "no EXIF data"},
      {"/p/no-exif.jpg", testing::jpegFile({testing::app0Jfif()}), 0, "no EXIF data"},
      {"/p/locked.jpg", testing::exifJpeg(), platform::kAttrReadOnly, "read-only"},
      {"/p/broken.jpg", brokenJpeg(), 0, "its JPEG header does not decode"},
      {"/p/bad-crc.png", pngWithBadCrc(), 0, "a PNG chunk does not match its checksum"},
  };
  targets({false, true, false, true, false, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    put(c.content, c.path, c.attributes);
    engine.run.log.clear();
    RunCounters counters;
    ItemDates newDates;
    newDates[DateKind::Modified] = newDates[DateKind::ExifDt] = at(2001, 2, 3);
    engine.StartRun();
    static_cast<void>(WriteItemDates(engine, c.path, newDates, ItemKind::File, counters));
    EXPECT_EQ(counters.ExifWriteErrors, 1);
    EXPECT_THAT(engine.run.log.lines(),
                ::testing::Contains("ERR:EXIFWRITE " + shownPath(c.path) + ": " + c.why));
    EXPECT_EQ(fs.content(c.path), c.content);
    if (c.attributes == 0) {
      EXPECT_NE(fs.times(c.path).modified, kTimes.modified);
    }
  }
}

TEST_F(ExifDatesOfOneItem, AFileWithoutReadableDatesSaysWhy) {
  testing::TiffBuilder refused(false);
  refused.add(refused.addDirectory(), {0x9209, 3, 2, Bytes{24, 0, 25, 0}});
  struct Case {
    const char* path;
    Bytes content;
    std::string why;
  };
  const Case cases[] = {
      {"/p/damaged.heic", damagedHeic(),
       "its container is damaged at byte " + std::to_string(boxAt(damagedHeic(), "meta"))},
      {"/p/damaged.mov", damagedMovie(),
       "its container is damaged at byte " + std::to_string(boxAt(damagedMovie(), "trak"))},
      {"/p/big.tif", testing::bytesOf(std::string("II+\0\x08\0\0\0\0\0\0\0\x10\0\0\0", 16)),
       "a layout of its container that is not supported"},
      {"/p/refused.jpg", testing::jpegFile({testing::exifApp1(refused.build())}),
       "EXIF data unreadable (a value of its first directory does not decode)"},
  };
  source(&OptionSet::OptSource_EXIF_DateTimeOriginal);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    put(c.content, c.path);
    engine.run.log.clear();
    DateTimeValue value = 0;
    EXPECT_FALSE(ReadFileSourceDate(engine, c.path, RunScope::OwnRun, value));
    EXPECT_EQ(engine.run.log.lines(),
              std::vector<std::string>{"ERR:EXIFREAD " + shownPath(c.path) + ": " + c.why});
  }
}

TEST_F(ExifDatesOfOneItem, ADirectoryWithExifTargetsOnlyHasNoExifWork) {
  fs.addDirectory("/p/dir", kTimes);
  targets({false, false, false, true, true, true});
  RunCounters counters;
  engine.StartRun();
  EXPECT_TRUE(WriteItemDates(engine, "/p/dir", ItemDates{}, ItemKind::Directory, counters));
  EXPECT_EQ(counters, RunCounters{});
  EXPECT_TRUE(engine.run.log.lines().empty());
  EXPECT_EQ(fs.times("/p/dir"), kTimes);
}

TEST(ExifDatesOnRealFiles, OnlyTheTextChangesAndTheTimesAreAsWritten) {
  testing::TempDir dir;
  const Bytes file = testing::exifJpeg({}, true);
  const std::string path = dir.writeFile("photo.jpg", file);
  const platform::TimeStamp modified{1'625'133'600, 123'456'789};
  const platform::TimeStamp accessed{1'610'699'400, 555};
  testing::setTimes(path, modified, accessed);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  platform::DiskFileSystem fs;
  SilentUserInterface ui;
  Engine engine(fs, ui);
  engine.options.OptTarget_Source = false;
  engine.options.SetTargets({false, false, false, false, true, false});
  ASSERT_TRUE(SaveFileDate(engine, path, RunScope::OwnRun, at(2021, 3, 4, 5, 6, 7)));
  EXPECT_EQ(engine.run.counters, RunCounters{});
  // Taken before the test reads the file, which sets its access time.
  const ItemTimes times = testing::statTimes(path);
  EXPECT_EQ(times.modified, onDisk(modified));
  EXPECT_EQ(times.accessed, onDisk(accessed));

  const Bytes saved = testing::readWholeFile(path);
  ASSERT_EQ(saved.size(), file.size());
  const std::size_t text = testing::find(file, "2004:01:02 03:04:05");
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (i < text || i >= text + 19) {
      ASSERT_EQ(saved[i], file[i]) << "offset " << i;
    }
  }
  EXPECT_EQ(textNow(file, saved, "2004:01:02 03:04:05"), "2021:03:04 05:06:07");
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

}  // namespace
}  // namespace tavik::engine
