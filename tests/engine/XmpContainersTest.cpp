// The XMP copies of the date taken in HEIF, AVIF, WebP and PNG files: changed in place with the
// EXIF date, in their own shape; a PNG chunk's CRC follows its bytes.
#include <gmock/gmock.h>
#include <zlib.h>

#include <functional>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "MemoryTree.h"
#include "engine/SingleItem.h"

namespace tavik::engine {
namespace {

using ::tavik::testing::Bytes;
using ::tavik::testing::bytesOf;
using testing::at;

// A packet with the date taken as a date-time and as a date alone.
Bytes packet(const std::string& dateTime, const std::string& date) {
  return bytesOf(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description xmlns:exif='http://ns.adobe.com/exif/1.0/' "
      "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' exif:DateTimeOriginal='" +
      dateTime + "' photoshop:DateCreated='" + date + "'/></rdf:RDF></x:xmpmeta>");
}

// The PNG chunk of an uncompressed XMP packet: keyword, flag and method 0, no language, no
// translated keyword.
Bytes xmpChunk(const Bytes& xmp) {
  Bytes data = bytesOf(std::string("XML:com.adobe.xmp\0\0\0\0\0", 22));
  data.insert(data.end(), xmp.begin(), xmp.end());
  return ::tavik::testing::pngChunk("iTXt", data);
}

// Whether the chunk of type `type` ends with the CRC zlib computes over its type and data.
bool crcMatches(const Bytes& png, const std::string& type) {
  const std::size_t chunk = ::tavik::testing::find(png, type) - 4;
  const std::size_t length = std::size_t{png[chunk]} << 24 | std::size_t{png[chunk + 1]} << 16 |
                             std::size_t{png[chunk + 2]} << 8 | png[chunk + 3];
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), png.data() + chunk + 4, static_cast<uInt>(4 + length)));
  const std::size_t stored = chunk + 8 + length;
  return png[stored] == (crc >> 24) && png[stored + 1] == ((crc >> 16) & 0xFF) &&
         png[stored + 2] == ((crc >> 8) & 0xFF) && png[stored + 3] == (crc & 0xFF);
}

struct Container {
  const char* name;
  const char* path;
  std::function<Bytes(const Bytes& tiff, const Bytes& xmp)> build;
  const char* crcChunk;  // PNG: the chunk whose CRC must match after the write
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const Container& c, std::ostream* out) { *out << c.name; }

::tavik::testing::HeifLayout heif(const Bytes& xmp, std::uint8_t construction,
                                  const std::string& brand = "heic") {
  ::tavik::testing::HeifLayout layout;
  layout.xmpPacket = xmp;
  layout.construction = construction;
  layout.brand = brand;
  layout.infeVersion = brand == "avif" ? 3 : 2;
  return layout;
}

const Container kContainers[] = {
    {"HeicItemInTheFile", "/d/photo.heic",
     [](const Bytes& tiff, const Bytes& xmp) {
       return ::tavik::testing::heifFile(tiff, heif(xmp, 0)).bytes;
     },
     nullptr},
    {"HeicItemInItemData", "/d/photo.heic",
     [](const Bytes& tiff, const Bytes& xmp) {
       return ::tavik::testing::heifFile(tiff, heif(xmp, 1)).bytes;
     },
     nullptr},
    {"Avif", "/d/photo.avif",
     [](const Bytes& tiff, const Bytes& xmp) {
       return ::tavik::testing::heifFile(tiff, heif(xmp, 0, "avif")).bytes;
     },
     nullptr},
    {"WebP", "/d/photo.webp",
     [](const Bytes& tiff, const Bytes& xmp) {
       using ::tavik::testing::riffChunk;
       return ::tavik::testing::riffWebp({riffChunk("VP8X", {0x0C, 0, 0, 0, 15, 0, 0, 15, 0, 0}),
                                          riffChunk("VP8 ", Bytes(33, 0x9D)),
                                          riffChunk("EXIF", tiff), riffChunk("XMP ", xmp)});
     },
     nullptr},
    {"Png", "/d/photo.png",
     [](const Bytes& tiff, const Bytes& xmp) {
       return ::tavik::testing::pngFile({::tavik::testing::pngChunk("eXIf", tiff), xmpChunk(xmp)});
     },
     "iTXt"},
};

Bytes tiffTaken(const std::string& taken) {
  ::tavik::testing::ExifSpec layout;
  layout.original = taken;
  return ::tavik::testing::exifTiff(layout);
}

class XmpInEachContainer : public testing::MemoryTree,
                           public ::testing::WithParamInterface<Container> {
 protected:
  XmpInEachContainer() { targets({false, false, false, false, true, false}); }
  Bytes photo(const std::string& taken, const std::string& xmpTaken, const std::string& xmpDay) {
    return GetParam().build(tiffTaken(taken), packet(xmpTaken, xmpDay));
  }
};

TEST_P(XmpInEachContainer, TheXmpCopiesOfTheDateTakenChangeInPlaceWithIt) {
  const std::string path = GetParam().path;
  fs.addFile(path, photo("2004:01:02 03:04:05", "2004-01-02T03:04:05", "2004-01-02"),
             times(at(2000, 1, 1)));
  ASSERT_TRUE(SaveFileDate(engine, path, RunScope::OwnRun, at(2010, 7, 8, 12, 30, 45)));
  // The file built with the new texts: every other byte is as it was, the length too.
  EXPECT_EQ(fs.content(path), photo("2010:07:08 12:30:45", "2010-07-08T12:30:45", "2010-07-08"));
  if (GetParam().crcChunk != nullptr) {
    EXPECT_TRUE(crcMatches(fs.content(path), GetParam().crcChunk));
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, XmpInEachContainer, ::testing::ValuesIn(kContainers),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tavik::engine
