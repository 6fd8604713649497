// The tag list of a photo as a view shows it: names, descriptions, values and the maker-note
// mark, read from a file without changing it.
#include <gtest/gtest.h>

#include <string>

#include "JpegFixture.h"
#include "media/photo/TagList.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::TiffBuilder;

Bytes photo() {
  TiffBuilder note = testing::fujifilmNote();
  note.add(0, {0x1001, 3, 1, note.u16(3)});
  const Bytes noteBytes = note.build();
  TiffBuilder b(true);
  const int ifd0 = b.addDirectory();
  const int exif = b.addDirectory();
  b.ascii(ifd0, 0x010F, "FUJIFILM").pointer(ifd0, 0x8769, exif);
  b.add(exif, {0x829D, 5, 1, b.rationals({{28, 10}})})
      .add(exif, {0x927C, 7, static_cast<std::uint32_t>(noteBytes.size()), noteBytes});
  return testing::jpegFile({testing::exifApp1(b.build())});
}

TEST(ReadTagList, ListsTheDecodedTagsInWalkOrder) {
  platform::MemoryFileSystem fs;
  fs.addFile("/p/photo.jpg", photo());
  const auto list = ReadTagList(fs, "/p/photo.jpg", ',');
  ASSERT_EQ(list.size(), 5U);
  struct Expected {
    std::uint16_t tag;
    const char* name;
    const char* description;
    const char* value;
    bool fromMakerNote;
  };
  const Expected expected[] = {
      {0x010F, "Make", "Make", "FUJIFILM", false},
      {0x829D, "FNumber", "FNumber", "F2,8", false},
      {0x1001, "Sharpness", "Sharpness", "Normal", true},
      {0x927C, "MakerNote", "Maker Note", "\"FUJIFILM.\"",
       false},  // the offset 12 is a control character
      {0x8769, "ExifOffset", "Exif Offset", "48", false},
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(list[i].tagNumber, expected[i].tag);
    EXPECT_EQ(list[i].name, expected[i].name);
    EXPECT_EQ(list[i].description, expected[i].description);
    EXPECT_EQ(list[i].valueText, expected[i].value);
    EXPECT_EQ(list[i].origin == TagOrigin::MakerNote, expected[i].fromMakerNote);
  }
  EXPECT_EQ(ReadTagList(fs, "/p/photo.jpg")[1].valueText, "F2.8");
  EXPECT_EQ(fs.content("/p/photo.jpg"), photo());
}

TEST(ReadTagList, IsEmptyForFilesWithoutDecodableExifData) {
  platform::MemoryFileSystem fs;
  fs.addFile("/p/plain.jpg", testing::jpegFile({testing::app0Jfif()}));
  fs.addFile("/p/photo.png", photo());
  TiffBuilder refused(false);
  refused.add(refused.addDirectory(), {0x9209, 3, 2, Bytes{24, 0, 25, 0}});
  fs.addFile("/p/refused.jpg", testing::jpegFile({testing::exifApp1(refused.build())}));
  for (const char* path : {"/p/missing.jpg", "/p/plain.jpg", "/p/refused.jpg"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(ReadTagList(fs, path).empty());
  }
  EXPECT_FALSE(ReadTagList(fs, "/p/photo.png").empty());  // the content decides, not the name
}

}  // namespace
}  // namespace tavik::media
