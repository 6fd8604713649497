// The XMP copies of the date taken through the command line, where a PNG chunk's CRC says the
// packet cannot be trusted: shown, never written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "ContainerFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

class XmpDatesTest : public CliFixture {};

Bytes tiffTaken(const std::string& taken) {
  ExifSpec layout;
  layout.original = taken;
  return exifTiff(layout);
}

TEST_F(XmpDatesTest, APngXmpChunkWhoseCrcIsWrongIsShownButNeverWritten) {
  Bytes xmp = bytesOf(std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) +
                      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
                      "<rdf:Description xmlns:exif='http://ns.adobe.com/exif/1.0/' "
                      "exif:DateTimeOriginal='2004-01-02T03:04:05'/></rdf:RDF></x:xmpmeta>");
  Bytes badChunk = pngChunk("iTXt", xmp);
  badChunk.back() ^= 0xFF;
  const auto png = [&](const std::string& taken) {
    return pngFile({pngChunk("eXIf", tiffTaken(taken)), badChunk});
  };
  const std::string path =
      file("p/photo.png", png("2004:01:02 03:04:05"), utc(2022, 1, 1, 12, 0, 0));

  const CliResult shown = run({"show", "--exif", path});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("XMP exif:DateTimeOriginal: 2004-01-02T03:04:05\n"));

  // The EXIF date is written and the run succeeds; the packet is left as it was, and said so.
  const CliResult set = run(
      {"set", path, "--target", "exifdto", "--date", "2001-02-03", "--time", "04:05:06", "--yes"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_THAT(set.out + set.err, HasSubstr("exif:DateTimeOriginal=2004-01-02T03:04:05"));
  EXPECT_EQ(readWholeFile(path), png("2001:02:03 04:05:06"));
}

}  // namespace
}  // namespace tavik::testing
