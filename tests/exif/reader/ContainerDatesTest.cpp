// The dates of photos in every container: read from the TIFF structures the container holds, and
// written back where they lie, so that nothing but the date texts (and a PNG chunk's CRC)
// changes; a compressed PNG text chunk is encoded anew and the file replaced.
#include <gtest/gtest.h>

#include <functional>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"
#include "exif/PngChunks.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::exif {
namespace {

using testing::Bytes;

constexpr const char* kOld = "2004:01:02 03:04:05";

double newValue() { return *engine::encodeDateTime(2001, 2, 3, 4, 5, 6); }

struct Case {
  const char* name;
  std::function<Bytes(const Bytes& tiff)> make;  // the file around a TIFF structure
  bool crcFollows = false;                       // a PNG eXIf chunk: its CRC changes with the date
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

Bytes pngWithExifChunk(const Bytes& tiff) {
  return testing::pngFile({testing::pngChunk("eXIf", tiff)});
}

// CR3: the first directory in CMT1, the EXIF directory in CMT2, each its own TIFF structure.
Bytes cr3(const Bytes&) {
  testing::TiffBuilder ifd0(false);
  ifd0.ascii(ifd0.addDirectory(), 0x0132, "2005:07:15 14:03:09");
  testing::TiffBuilder exif(false);
  exif.ascii(exif.addDirectory(), 0x9003, kOld);
  return testing::cr3File({ifd0.build(), exif.build(), std::nullopt, std::nullopt});
}

const Case kCases[] = {
    {"heic", [](const Bytes& t) { return testing::heifFile(t).bytes; }},
    {"avif in idat",
     [](const Bytes& t) {
       testing::HeifLayout layout;
       layout.brand = "avif";
       layout.construction = 1;
       return testing::heifFile(t, layout).bytes;
     }},
    {"heic item behind the image",
     [](const Bytes& t) {
       testing::HeifLayout layout;
       layout.exifBehindImage = true;
       layout.mdatBytes = 100'000;
       return testing::heifFile(t, layout).bytes;
     }},
    {"cr3", cr3},
    {"webp", [](const Bytes& t) { return testing::webpFile(t); }},
    {"webp with Exif prefix",
     [](const Bytes& t) { return testing::webpFile(t, testing::WebPExif::Prefixed); }},
    {"png eXIf", pngWithExifChunk, true},
    {"tiff", [](const Bytes& t) { return t; }},
    {"orf", [](const Bytes& t) { return testing::withMark(t, "IIRO"); }},
    {"rw2", [](const Bytes& t) { return testing::withMark(t, std::string("IIU\0", 4)); }},
    {"raf",
     [](const Bytes& t) { return testing::rafFile(testing::jpegFile({testing::exifApp1(t)})); }},
    {"jpeg named .heic", [](const Bytes& t) { return testing::jpegFile({testing::exifApp1(t)}); }},
};

class ContainerDates : public ::testing::TestWithParam<Case> {
 protected:
  platform::MemoryFileSystem fs;
};

TEST_P(ContainerDates, TheDateTakenIsReadAndWrittenInPlace) {
  const Case& c = GetParam();
  const Bytes before = c.make(testing::exifTiff());
  const std::string path = "/p/photo.heic";  // the name never decides
  fs.addFile(path, before);
  TimgData reader(fs, BuildMode::All);
  ASSERT_TRUE(reader.ReadImageFile(path)) << reader.errorText();
  EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTimeOriginal(),
                   *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
  EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTime(),
                   *engine::encodeDateTime(2005, 7, 15, 14, 3, 9));

  ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(newValue()));
  platform::FileSystem::ReplaceReport report;
  ASSERT_TRUE(reader.SaveImageWithExif(path, report));
  EXPECT_FALSE(report.replaced);
  const Bytes after = fs.content(path);
  ASSERT_EQ(after.size(), before.size());
  // Only the date text changed (and the CRC behind a PNG chunk).
  const std::size_t at = testing::find(before, kOld);
  ASSERT_NE(at, std::string::npos);
  std::size_t changed = 0;
  // The eXIf chunk follows the signature (8 bytes) and IHDR (25); its CRC follows its data.
  const std::size_t crcAt = c.crcFollows ? 8 + 25 + 8 + testing::exifTiff().size() : 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i] || (c.crcFollows && i >= crcAt && i < crcAt + 4)) continue;
    ++changed;
    EXPECT_TRUE(i >= at && i < at + 19) << "byte " << i << " outside the date text";
  }
  EXPECT_GT(changed, 0u);

  TimgData again(fs, BuildMode::All);
  ASSERT_TRUE(again.ReadImageFile(path));
  EXPECT_DOUBLE_EQ(again.exifInfo()->FetchDateTimeOriginal(), newValue());
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerDates, ::testing::ValuesIn(kCases),
                         [](const auto& test) {
                           std::string name;
                           for (char ch : std::string(test.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(ContainerDatesPng, AnExifChunkKeepsAValidCrcAndAMismatchedOneIsNeverWritten) {
  platform::MemoryFileSystem fs;
  const Bytes tiff = testing::exifTiff();
  const Bytes png = pngWithExifChunk(tiff);
  fs.addFile("/p/a.png", png);
  TimgData reader(fs, BuildMode::All);
  ASSERT_TRUE(reader.ReadImageFile("/p/a.png"));
  ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(newValue()));
  platform::FileSystem::ReplaceReport report;
  ASSERT_TRUE(reader.SaveImageWithExif("/p/a.png", report));
  // The chunk's CRC covers its type and data: after the signature (8) and IHDR (25), the
  // eXIf chunk's length field, type, data, CRC.
  const Bytes after = fs.content("/p/a.png");
  const std::size_t chunk = 8 + 25;
  const Bytes covered(after.begin() + chunk + 4, after.begin() + chunk + 8 + tiff.size());
  const std::uint32_t crc = pngCrc(covered);
  const std::size_t crcAt = chunk + 8 + tiff.size();
  EXPECT_EQ((std::uint32_t{after[crcAt]} << 24 | std::uint32_t{after[crcAt + 1]} << 16 |
             std::uint32_t{after[crcAt + 2]} << 8 | after[crcAt + 3]),
            crc);

  Bytes broken = png;
  broken[crcAt] ^= 0xFF;
  fs.addFile("/p/broken.png", broken);
  TimgData second(fs, BuildMode::All);
  ASSERT_TRUE(second.ReadImageFile("/p/broken.png"));
  EXPECT_DOUBLE_EQ(second.exifInfo()->FetchDateTimeOriginal(),
                   *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
  ASSERT_TRUE(second.exifInfo()->PatchDateTimeOriginal(newValue()));
  EXPECT_FALSE(second.SaveImageWithExif("/p/broken.png", report));
  EXPECT_EQ(fs.content("/p/broken.png"), broken);
}

TEST(ContainerDatesPng, ACompressedProfileIsEncodedAnewAndTheOtherChunksKept) {
  platform::MemoryFileSystem fs;
  Bytes profile = testing::bytesOf(std::string("Exif\0\0", 6));
  const Bytes tiff = testing::exifTiff();
  profile.insert(profile.end(), tiff.begin(), tiff.end());
  const Bytes other = testing::pngChunk("tEXt", testing::bytesOf(std::string("Comment\0kept", 12)));
  const Bytes png = testing::pngFile(
      {other, testing::rawProfileChunk(testing::RawChunk::CompressedText, profile)});
  fs.addFile("/p/a.png", png, {{1, 0}, {2, 0}, {3, 0}});
  TimgData reader(fs, BuildMode::All);
  ASSERT_TRUE(reader.ReadImageFile("/p/a.png"));
  ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(newValue()));
  platform::FileSystem::ReplaceReport report;
  ASSERT_TRUE(reader.SaveImageWithExif("/p/a.png", report));
  EXPECT_TRUE(report.replaced);
  const Bytes after = fs.content("/p/a.png");
  EXPECT_NE(testing::find(after, std::string("Comment\0kept", 12)), std::string::npos);
  EXPECT_EQ(testing::find(after, "IDAT"), testing::find(png, "IDAT") + (after.size() - png.size()));
  EXPECT_EQ(fs.times("/p/a.png").modified, (platform::TimeStamp{2, 0}));

  TimgData again(fs, BuildMode::All);
  ASSERT_TRUE(again.ReadImageFile("/p/a.png"));
  EXPECT_DOUBLE_EQ(again.exifInfo()->FetchDateTimeOriginal(), newValue());
}

}  // namespace
}  // namespace tavik::exif
