// Writing patched date texts: only their bytes change, in place, and only in a JPEG file that is
// still the one read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "platform/DiskFileSystem.h"
#include "platform/MemoryFileSystem.h"
#include "support/TempDir.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::Segment;

const char* const kDateTime = "2005:07:15 14:03:09";
const char* const kOriginal = "2004:01:02 03:04:05";
const char* const kDigitized = "2003:06:07 08:09:10";

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *engine::encodeDateTime(y, mo, d, h, mi, s);
}

// True when `after` has the size of `before` and differs from it only inside the 19-character
// texts that stood at the places of `texts` in `before`.
::testing::AssertionResult changedOnlyIn(const Bytes& before, const Bytes& after,
                                         std::initializer_list<const char*> texts) {
  if (before.size() != after.size()) return ::testing::AssertionFailure() << "size changed";
  std::vector<bool> allowed(before.size(), false);
  for (const char* text : texts) {
    const std::size_t at = testing::find(before, text);
    if (at == std::string::npos) return ::testing::AssertionFailure() << text << " not found";
    std::fill_n(allowed.begin() + static_cast<std::ptrdiff_t>(at), 19, true);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i] && !allowed[i]) {
      return ::testing::AssertionFailure() << "byte " << i << " changed";
    }
  }
  return ::testing::AssertionSuccess();
}

Bytes withoutSegment(const Bytes& file, std::uint8_t marker) {
  for (std::size_t i = 2; i + 3 < file.size();) {
    const std::size_t length = static_cast<std::size_t>(file[i + 2] << 8 | file[i + 3]);
    if (file[i + 1] == marker) {
      Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(i));
      cut.insert(cut.end(), file.begin() + static_cast<std::ptrdiff_t>(i + 2 + length), file.end());
      return cut;
    }
    i += 2 + length;
  }
  return file;
}

Bytes withZeroWidth(Bytes file) {
  const std::size_t frame = testing::find(file, std::string("\xFF\xC0", 2));
  file.at(frame + 7) = 0;
  file.at(frame + 8) = 0;
  return file;
}

class SaveJpeg : public ::testing::Test {
 protected:
  TImageInfo& read(const Bytes& file) {
    fs.addFile(kPath, file);
    EXPECT_TRUE(reader.ReadImageFile(kPath));
    EXPECT_NE(reader.exifInfo(), nullptr);
    return *reader.exifInfo();
  }

  static constexpr const char* kPath = "/p/photo.jpg";
  platform::MemoryFileSystem fs;
  TimgData reader{fs, BuildMode::All};
};

TEST_F(SaveJpeg, OnlyThePatchedTextsChangeWhateverTheSectionLayout) {
  const Segment exif = testing::exifApp1(testing::exifTiff());
  const Segment app0 = testing::app0Jfif();
  const Segment app13 = testing::app13Iptc();
  struct Case {
    const char* name;
    std::vector<Segment> segments;
  };
  const Case cases[] = {
      {"APP0 APP1", {app0, exif}},
      {"APP1 APP0", {exif, app0}},
      {"APP1 APP2 APP13", {exif, testing::app2(), app13}},
      {"APP0 XMP APP1 APP13 COM", {app0, testing::xmpApp1(), exif, app13, testing::comment("c")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes original = testing::jpegFile(c.segments);
    TImageInfo& info = read(original);
    ASSERT_TRUE(info.PatchDateTime(at(2011, 11, 11, 11, 11, 11)));
    ASSERT_TRUE(info.PatchDateTimeOriginal(at(2012, 12, 12, 12, 12, 12)));
    ASSERT_TRUE(info.PatchDateTimeDigitized(at(2013, 3, 3, 3, 3, 3)));
    ASSERT_TRUE(reader.SaveJpegWithExif(kPath));

    const Bytes saved = fs.content(kPath);
    EXPECT_TRUE(changedOnlyIn(original, saved, {kDateTime, kOriginal, kDigitized}));
    EXPECT_NE(testing::find(saved, "2011:11:11 11:11:11"), std::string::npos);
    EXPECT_NE(testing::find(saved, "2012:12:12 12:12:12"), std::string::npos);
    EXPECT_NE(testing::find(saved, "2013:03:03 03:03:03"), std::string::npos);
  }
}

TEST_F(SaveJpeg, RepeatedPatchesOfOneTagWriteTheLast) {
  const Bytes original = testing::exifJpeg();
  TImageInfo& info = read(original);
  ASSERT_TRUE(info.PatchDateTime(at(2011, 1, 1)));
  ASSERT_TRUE(info.PatchDateTime(at(2012, 2, 2)));
  ASSERT_TRUE(reader.SaveJpegWithExif(kPath));
  EXPECT_TRUE(changedOnlyIn(original, fs.content(kPath), {kDateTime}));
  EXPECT_NE(testing::find(fs.content(kPath), "2012:02:02 00:00:00"), std::string::npos);
}

TEST_F(SaveJpeg, FilesThatAreNotWrittenStayAsTheyWere) {
  const Bytes jpeg = testing::exifJpeg();
  struct Case {
    const char* name;
    Bytes file;
    const char* savePath;
  };
  const Case cases[] = {
      {"header without frame", withoutSegment(jpeg, 0xC0), kPath},
      {"frame of width 0", withZeroWidth(jpeg), kPath},
      {"no scan at all",
       Bytes(jpeg.begin(),
             jpeg.end() - static_cast<std::ptrdiff_t>(testing::tinyJpegBody().size())),
       kPath},
      {"another path", jpeg, "/p/other.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.addFile("/p/other.jpg", jpeg);
    TImageInfo& info = read(c.file);
    ASSERT_TRUE(info.PatchDateTime(at(2011, 1, 1)));
    EXPECT_FALSE(reader.SaveJpegWithExif(c.savePath));
    EXPECT_EQ(fs.content(kPath), c.file);
    EXPECT_EQ(fs.content("/p/other.jpg"), jpeg);
  }
}

TEST_F(SaveJpeg, AFileChangedSinceTheReadIsLeftAlone) {
  TImageInfo& info = read(testing::exifJpeg());
  testing::ExifSpec changedSpec;
  changedSpec.dateTime = "1999:09:09 09:09:09";
  const Bytes changed = testing::exifJpeg(changedSpec);
  fs.addFile(kPath, changed);
  ASSERT_TRUE(info.PatchDateTime(at(2011, 1, 1)));
  EXPECT_FALSE(reader.SaveJpegWithExif(kPath));
  EXPECT_EQ(fs.content(kPath), changed);
}

TEST_F(SaveJpeg, AFileNotReadAsJpegIsNotWritten) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  fs.addFile(kPath, png);
  EXPECT_FALSE(reader.ReadImageFile(kPath));
  EXPECT_FALSE(reader.SaveJpegWithExif(kPath));
  EXPECT_EQ(fs.content(kPath), png);
  EXPECT_EQ(fs.writeCount(), 0);
}

TEST(SaveJpegOnRealFiles, TheFileKeepsItsIdentityAndItsModifiedTime) {
  testing::TempDir dir;
  const Bytes original =
      testing::jpegFile({testing::app0Jfif(), testing::exifApp1(testing::exifTiff()),
                         testing::app13Iptc(), testing::comment("kept")});
  const std::string path = dir.writeFile("photo.jpg", original);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const platform::TimeStamp modified{1'625'133'600, 123'456'789};
  testing::setTimes(path, modified, {1'610'699'400, 555});
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  platform::DiskFileSystem fs;
  TimgData reader(fs, BuildMode::All);
  ASSERT_TRUE(reader.ReadImageFile(path));
  ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(at(2012, 12, 12, 12, 12, 12)));
  ASSERT_TRUE(reader.SaveJpegWithExif(path));

  const Bytes saved = testing::readWholeFile(path);
  EXPECT_TRUE(changedOnlyIn(original, saved, {kOriginal}));
  EXPECT_NE(testing::find(saved, "2012:12:12 12:12:12"), std::string::npos);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(testing::statTimes(path).modified, platform::onDisk(modified));
}

TEST(SaveJpegOnRealFiles, AReadOnlyFileIsNotWritten) {
  testing::TempDir dir;
  const Bytes original = testing::exifJpeg();
  const std::string path = dir.writeFile("photo.jpg", original);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  platform::DiskFileSystem fs;
  TimgData reader(fs, BuildMode::All);
  ASSERT_TRUE(reader.ReadImageFile(path));
  ASSERT_TRUE(reader.exifInfo()->PatchDateTime(at(2011, 1, 1)));
  EXPECT_FALSE(reader.SaveJpegWithExif(path));
  EXPECT_EQ(testing::readWholeFile(path), original);
}

}  // namespace
}  // namespace tavik::media
