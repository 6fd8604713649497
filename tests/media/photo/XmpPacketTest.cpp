// The XMP packet of a JPEG file: found in the section that carries it, wherever it stands
// before the image data, and nowhere else; a rewrite of its dates in place reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/xmp/XmpDates.h"
#include "media/xmp/XmpPacket.h"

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

TEST(XmpPacket, FindsThePacketAfterOtherSections) {
  JpegBytes jpeg;
  jpeg.section(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14))
      .section(0xE1, std::string("Exif\0\0MM\0*\0\0\0\x08\0\0", 16));
  const std::uint64_t packetAt = jpeg.nextPayload() + kXmpId.size();
  jpeg.section(0xE1, kXmpId + kPacket).section(0xDB, std::string(65, '\1'));
  jpeg.section(0xDA, std::string(10, '\0')).raw({0x12, 0x34, 0xFF, 0xD9});

  const XmpPacketPlace place = locateJpegXmp(jpeg.bytes());
  EXPECT_EQ(place.status, XmpLocateStatus::Found);
  EXPECT_EQ(place.offset, packetAt);
  EXPECT_EQ(place.length, kPacket.size());
}

TEST(XmpPacket, TellsWhyThereIsNone) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    XmpLocateStatus status;
  };
  const std::string scan(4, '\0');
  const Case cases[] = {
      {"no JPEG", {0x89, 'P', 'N', 'G'}, XmpLocateStatus::NotJpeg},
      {"empty", {}, XmpLocateStatus::NotJpeg},
      {"EXIF only",
       JpegBytes().section(0xE1, std::string("Exif\0\0", 6)).section(0xDA, scan).bytes(),
       XmpLocateStatus::NoPacket},
      {"extended XMP only",
       JpegBytes().section(0xE1, kExtendedId + kPacket).section(0xDA, scan).bytes(),
       XmpLocateStatus::NoPacket},
      {"an APP1 shorter than the identifier",
       JpegBytes().section(0xE1, "http://ns.adobe.com/").section(0xDA, scan).bytes(),
       XmpLocateStatus::NoPacket},
      {"the identifier in another section",
       JpegBytes().section(0xE2, kXmpId + kPacket).section(0xDA, scan).bytes(),
       XmpLocateStatus::NoPacket},
      {"XMP behind the scan",
       JpegBytes().section(0xDA, scan).section(0xE1, kXmpId + kPacket).bytes(),
       XmpLocateStatus::NoPacket},
      {"the end of the image first",
       JpegBytes().raw({0xFF, 0xD9}).section(0xE1, kXmpId + kPacket).bytes(),
       XmpLocateStatus::NoPacket},
      {"bytes that end before the scan", JpegBytes().section(0xE0, "JFIF").bytes(),
       XmpLocateStatus::Cut},
      {"bytes that end inside the packet",
       [] {
         std::vector<std::uint8_t> b = JpegBytes().section(0xE1, kXmpId + kPacket).bytes();
         b.resize(b.size() - 10);
         return b;
       }(),
       XmpLocateStatus::Cut},
      {"bytes that end inside the identifier",
       [] {
         std::vector<std::uint8_t> b = JpegBytes().section(0xE1, kXmpId + kPacket).bytes();
         b.resize(20);
         return b;
       }(),
       XmpLocateStatus::Cut},
      {"bytes that end inside a length", JpegBytes().raw({0xFF, 0xE1, 0x01}).bytes(),
       XmpLocateStatus::Cut},
      {"a length below its own two bytes", JpegBytes().raw({0xFF, 0xE1, 0x00, 0x01}).bytes(),
       XmpLocateStatus::Malformed},
      {"no marker where one must be", JpegBytes().raw({0x00, 0xE1, 0x00, 0x10}).bytes(),
       XmpLocateStatus::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const XmpPacketPlace place = locateJpegXmp(c.bytes);
    EXPECT_EQ(place.status, c.status);
    EXPECT_EQ(place.offset, 0u);
    EXPECT_EQ(place.length, 0u);
  }
}

TEST(XmpPacket, StepsOverFillBytesAndStandAloneMarkers) {
  JpegBytes jpeg;
  jpeg.raw({0xFF, 0xFF, 0xFF}).section(0xE0, "JFIF").raw({0xFF, 0xD0, 0xFF, 0x01});
  const std::uint64_t packetAt = jpeg.nextPayload() + kXmpId.size();
  jpeg.section(0xE1, kXmpId + kPacket);
  const XmpPacketPlace place = locateJpegXmp(jpeg.bytes());
  EXPECT_EQ(place.status, XmpLocateStatus::Found);
  EXPECT_EQ(place.offset, packetAt);
  EXPECT_EQ(place.length, kPacket.size());
}

TEST(XmpPacket, GivesUpOnEndlessSectionLists) {
  JpegBytes jpeg;
  for (int i = 0; i < kMaxJpegXmpSections; ++i) jpeg.section(0xE2, "");
  jpeg.section(0xE1, kXmpId + kPacket);
  EXPECT_EQ(locateJpegXmp(jpeg.bytes()).status, XmpLocateStatus::Malformed);
}

TEST(XmpPacket, DatesRewrittenInPlaceReadBack) {
  JpegBytes jpeg;
  jpeg.section(0xE1, std::string("Exif\0\0", 6)).section(0xE1, kXmpId + kPacket);
  jpeg.section(0xDA, std::string(4, '\0'));
  std::vector<std::uint8_t> file = jpeg.bytes();
  const std::size_t size = file.size();

  const XmpPacketPlace place = locateJpegXmp(file);
  ASSERT_EQ(place.status, XmpLocateStatus::Found);
  const auto packet = std::span(file).subspan(place.offset, place.length);
  const XmpDateScan scan = findXmpDates(packet);
  ASSERT_EQ(scan.properties.size(), 1u);
  const XmpDateProperty& created = scan.properties[0];
  const auto text = rewriteXmpDate(created, {2023, 3, 4, 5, 6, 7, 0, 0});
  ASSERT_EQ(text, "2023-03-04T07:06:07+02:00");
  std::copy(text->begin(), text->end(),
            file.begin() + static_cast<std::ptrdiff_t>(place.offset + created.offset));

  EXPECT_EQ(file.size(), size);
  const XmpPacketPlace again = locateJpegXmp(file);
  ASSERT_EQ(again.status, XmpLocateStatus::Found);
  const XmpDateScan reread = findXmpDates(std::span(file).subspan(again.offset, again.length));
  ASSERT_EQ(reread.properties.size(), 1u);
  EXPECT_EQ(reread.properties[0].text, "2023-03-04T07:06:07+02:00");
}

}  // namespace
}  // namespace tavik::media
