// The XMP packet of a JPEG file as the reader finds it: in the APP1 section that carries it,
// wherever it stands among the sections before the image data, and nowhere else; a rewrite of
// its dates in place reads back, and the file keeps its length.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "JpegFixture.h"
#include "media/photo/TimgData.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

const std::string kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
const std::string kExtendedId("http://ns.adobe.com/xmp/extension/\0", 35);
const std::string kPacket =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
    "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
    "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:CreateDate=\"2020-05-04T18:39:11+02:00\"/>"
    "</rdf:RDF></x:xmpmeta>";

// A JPEG file's bytes, section by section.
class JpegBytes {
 public:
  JpegBytes() { m_bytes = {0xFF, 0xD8}; }

  JpegBytes& section(std::uint8_t marker, const std::string& payload) {
    const std::size_t length = payload.size() + 2;
    m_bytes.insert(m_bytes.end(), {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                                   static_cast<std::uint8_t>(length & 0xFF)});
    m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  JpegBytes& raw(std::initializer_list<std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
  }
  // Where the next section's payload would start.
  std::uint64_t nextPayload() const { return m_bytes.size() + 4; }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Where the reader found the packet of `file`.
std::optional<XmpPlace> packetOf(const std::vector<std::uint8_t>& file) {
  platform::MemoryFileSystem fs;
  fs.addFile("/p/photo.jpg", file);
  TimgData reader(fs, BuildMode::DatesOnly);
  reader.ReadImageFile("/p/photo.jpg");
  return reader.xmpPlace();
}

TEST(XmpPacket, FindsThePacketAfterOtherSections) {
  JpegBytes jpeg;
  jpeg.section(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14))
      .raw({0xFF, 0xFF})  // fill bytes before the next marker
      .section(0xE1, std::string("Exif\0\0MM\0*\0\0\0\x08\0\0", 16));
  const std::uint64_t packetAt = jpeg.nextPayload() + kXmpId.size();
  jpeg.section(0xE1, kXmpId + kPacket).section(0xDB, std::string(65, '\1'));
  jpeg.section(0xDA, std::string(10, '\0')).raw({0x12, 0x34, 0xFF, 0xD9});

  const std::optional<XmpPlace> place = packetOf(jpeg.bytes());
  ASSERT_TRUE(place);
  EXPECT_EQ(place->fileOffset, packetAt);
  EXPECT_EQ(place->length, kPacket.size());
  EXPECT_FALSE(place->pngChunk);
}

TEST(XmpPacket, IsFoundNowhereElse) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const std::string scan(4, '\0');
  const Case cases[] = {
      {"the packet's text without a JPEG around it", testing::bytesOf(kXmpId + kPacket)},
      {"EXIF only",
       JpegBytes().section(0xE1, std::string("Exif\0\0", 6)).section(0xDA, scan).bytes()},
      {"extended XMP only",
       JpegBytes().section(0xE1, kExtendedId + kPacket).section(0xDA, scan).bytes()},
      {"an APP1 shorter than the identifier",
       JpegBytes().section(0xE1, "http://ns.adobe.com/").section(0xDA, scan).bytes()},
      {"the identifier in another section",
       JpegBytes().section(0xE2, kXmpId + kPacket).section(0xDA, scan).bytes()},
      {"XMP behind the scan",
       JpegBytes().section(0xDA, scan).section(0xE1, kXmpId + kPacket).bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(packetOf(c.bytes));
  }
}

TEST(XmpPacket, GivesUpOnEndlessSectionLists) {
  const auto behind = [](int sections) {
    JpegBytes jpeg;
    jpeg.section(0xE1, std::string("Exif\0\0", 6));
    for (int i = 0; i < sections; ++i) jpeg.section(0xE2, "");
    return jpeg.section(0xE1, kXmpId + kPacket).bytes();
  };
  EXPECT_TRUE(packetOf(behind(kMaxSections - 2)));
  EXPECT_FALSE(packetOf(behind(kMaxSections)));
}

TEST(XmpPacket, DatesRewrittenInPlaceReadBack) {
  const testing::Bytes photo = testing::jpegFile(
      {testing::exifApp1(testing::exifTiff()), {0xE1, testing::bytesOf(kXmpId + kPacket)}});
  platform::MemoryFileSystem fs;
  fs.addFile("/p/photo.jpg", photo);
  TimgData reader(fs, BuildMode::DatesOnly);
  ASSERT_TRUE(reader.ReadImageFile("/p/photo.jpg"));
  EXPECT_TRUE(
      reader.PatchXmpDates(XmpDateKind::DateTimeDigitized, XmpNewDate{2023, 3, 4, 5, 6, 7, 0, 0})
          .empty());
  platform::FileSystem::ReplaceReport report;
  ASSERT_TRUE(reader.SaveImageWithExif("/p/photo.jpg", report));

  EXPECT_EQ(fs.content("/p/photo.jpg").size(), photo.size());
  TimgData again(fs, BuildMode::DatesOnly);
  again.ReadImageFile("/p/photo.jpg");
  ASSERT_EQ(again.xmpDates().size(), 1u);
  EXPECT_EQ(again.xmpDates()[0].text, "2023-03-04T07:06:07+02:00");
}

}  // namespace
}  // namespace tavik::media
