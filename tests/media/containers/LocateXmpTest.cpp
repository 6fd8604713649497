// The XMP packet beside the EXIF data: located as the range of the file that holds exactly the
// packet put in (for PNG with the chunk whose CRC must follow it), at the cost of the headers
// and the packet, never the image data. A packet that cannot be patched where it lies gives no
// range and leaves the EXIF data found.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "LocateSupport.h"
#include "media/containers/ContainerLocation.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::HeifLayout;

// Image data far above what the headers and the packet cost: a read of it would show.
constexpr std::size_t kImageBytes = 64u << 10;

const Bytes& tiff() {
  static const Bytes bytes = testing::exifTiff();
  return bytes;
}

const Bytes& packet() {
  static const Bytes bytes = testing::bytesOf(
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
      "xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:CreateDate='2003-06-07T08:09:10'/>"
      "</rdf:RDF></x:xmpmeta>");
  return bytes;
}

Bytes heic(const std::function<void(HeifLayout&)>& change) {
  HeifLayout layout;
  layout.xmpPacket = packet();
  layout.mdatBytes = kImageBytes;
  change(layout);
  return testing::heifFile(tiff(), layout).bytes;
}

Bytes webp(bool xmpFirst) {
  using testing::riffChunk;
  const Bytes exif = riffChunk("EXIF", tiff());
  const Bytes xmp = riffChunk("XMP ", packet());
  return testing::riffWebp({riffChunk("VP8X", {0x0C, 0, 0, 0, 15, 0, 0, 15, 0, 0}),
                            riffChunk("VP8 ", Bytes(kImageBytes, 0x9D)), xmpFirst ? xmp : exif,
                            xmpFirst ? exif : xmp});
}

// A text chunk of `type` holding the XMP keyword, `fields`, then `text` (the packet when none is
// given).
Bytes xmpChunk(const std::string& fields, const std::string& type = "iTXt",
               const std::optional<Bytes>& text = std::nullopt) {
  Bytes data = testing::bytesOf(std::string("XML:com.adobe.xmp\0", 18) + fields);
  const Bytes& stored = text ? *text : packet();
  data.insert(data.end(), stored.begin(), stored.end());
  return testing::pngChunk(type, data);
}

// A PNG with the EXIF chunk and the given XMP chunks.
Bytes png(const std::vector<Bytes>& xmpChunks) {
  std::vector<Bytes> chunks = {testing::pngChunk("eXIf", tiff())};
  chunks.insert(chunks.end(), xmpChunks.begin(), xmpChunks.end());
  return testing::pngFile(chunks, kImageBytes);
}

// Flag and method 0, no language tag, no translated keyword.
const std::string kUncompressed("\0\0\0\0", 4);
const std::string kCompressed("\1\0\0\0", 4);

Bytes compressedPacket() {
  return testing::zlibCompress(std::string(packet().begin(), packet().end()));
}

Bytes cut(Bytes bytes, std::size_t by) {
  bytes.resize(bytes.size() - by);
  return bytes;
}

testing::Located located(const Bytes& file) {
  testing::Located result = testing::locate(file);
  EXPECT_EQ(result.location.status, LocateStatus::Found);
  EXPECT_EQ(result.location.blocks.size(), 1u);
  EXPECT_LT(result.bytesRead, kImageBytes);
  return result;
}

struct Case {
  const char* name;
  std::function<Bytes()> make;
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kPlaced[] = {
    {"HeicItemInTheFile", [] { return heic([](HeifLayout&) {}); }},
    {"HeicItemInItemData", [] { return heic([](HeifLayout& l) { l.construction = 1; }); }},
    {"AvifWithWideItemIds",
     [] {
       return heic([](HeifLayout& l) {
         l.brand = "avif";
         l.infeVersion = 3;
         l.ilocVersion = 2;
       });
     }},
    {"WebPXmpBehindExif", [] { return webp(false); }},
    {"WebPXmpBeforeExif", [] { return webp(true); }},
    {"Png", [] { return png({xmpChunk(kUncompressed)}); }},
    {"PngWithALanguageTag", [] { return png({xmpChunk(std::string("\0\0en\0Metadaten\0", 15))}); }},
};

class XmpPlaced : public ::testing::TestWithParam<Case> {};

TEST_P(XmpPlaced, TheRangeHoldsExactlyThePacket) {
  const Bytes file = GetParam().make();
  const ExifLocation location = located(file).location;
  ASSERT_TRUE(location.xmp);
  const auto at = std::search(file.begin(), file.end(), packet().begin(), packet().end());
  EXPECT_EQ(location.xmp->offset, static_cast<std::uint64_t>(at - file.begin()));
  EXPECT_EQ(location.xmp->length, packet().size());
  const bool isPng = location.kind == ContainerKind::Png;
  ASSERT_EQ(location.xmp->pngChunk.has_value(), isPng);
  if (isPng) {
    EXPECT_EQ(location.xmp->pngChunk->offset, testing::boxAt(file, "iTXt"));
    EXPECT_EQ(location.xmp->pngChunk->crcOffset(), location.xmp->offset + packet().size());
    EXPECT_TRUE(location.xmp->pngChunk->crcValid);
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, XmpPlaced, ::testing::ValuesIn(kPlaced),
                         [](const auto& p) { return std::string(p.param.name); });

const Case kNotPlaced[] = {
    {"HeicXmpItemPastTheEndOfTheFile", [] { return cut(heic([](HeifLayout&) {}), 10); }},
    {"HeicMimeItemWithoutContentType",
     [] { return heic([](HeifLayout& l) { l.xmpPacket.reset(); }); }},
    {"HeicMimeItemOfAnotherContentType",
     [] { return heic([](HeifLayout& l) { l.xmpContentType = "text/plain"; }); }},
    {"HeicXmpItemWithAContentEncoding",
     [] {
       return heic([](HeifLayout& l) {
         l.xmpContentType = std::string("application/rdf+xml\0deflate", 27);
       });
     }},
    {"HeicContentTypeRunningToTheEndOfItsEntry",
     [] {
       Bytes file = heic([](HeifLayout&) {});
       const std::size_t type = testing::find(file, "application/rdf+xml");
       file[type + 19] = 'x';  // its terminating zero
       return file;
     }},
    {"WebPXmpChunkPastTheEndOfTheFile", [] { return cut(webp(false), 10); }},
    {"PngCompressedXmp", [] { return png({xmpChunk(kCompressed, "iTXt", compressedPacket())}); }},
    {"PngSecondXmpChunkBehindACompressedOne",
     [] {
       return png({xmpChunk(kCompressed, "iTXt", compressedPacket()), xmpChunk(kUncompressed)});
     }},
    {"PngXmpWithoutItsTranslatedKeyword", [] { return png({xmpChunk(std::string("\0\0\0", 3))}); }},
    {"PngXmpKeywordInATextChunk", [] { return png({xmpChunk("", "tEXt")}); }},
};

class XmpNotPlaced : public ::testing::TestWithParam<Case> {};

TEST_P(XmpNotPlaced, NoRangeAndTheExifDataStillFound) {
  EXPECT_FALSE(located(GetParam().make()).location.xmp);
}

INSTANTIATE_TEST_SUITE_P(Faults, XmpNotPlaced, ::testing::ValuesIn(kNotPlaced),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(XmpInPng, AChunkWhoseCrcIsWrongIsPlacedAndMarked) {
  Bytes file = png({xmpChunk(kUncompressed)});
  file[testing::boxAt(file, "iTXt") + 8 + 18 + 4 + packet().size()] ^= 0xFF;
  const ExifLocation location = located(file).location;
  ASSERT_TRUE(location.xmp && location.xmp->pngChunk);
  EXPECT_FALSE(location.xmp->pngChunk->crcValid);
}

}  // namespace
}  // namespace tavik::media
