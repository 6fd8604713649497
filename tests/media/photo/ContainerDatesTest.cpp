// The dates of photos in every container: read from the TIFF structures the container holds, and
// written back where they lie, so that nothing but the date texts (and a PNG chunk's CRC)
// changes, also as the hex digits of a PNG text chunk; only a compressed PNG text chunk is
// encoded anew and the file replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "engine/DateTimeValue.h"
#include "media/containers/ExifLocator.h"
#include "media/containers/PngChunks.h"
#include "media/photo/TImageInfo.h"
#include "media/photo/TimgData.h"
#include "media/tiff/Tags.h"
#include "platform/DiskFileSystem.h"
#include "platform/MemoryFileSystem.h"
#include "support/TempDir.h"

namespace tavik::media {
namespace {

using testing::Bytes;

constexpr const char* kOld = "2004:01:02 03:04:05";

double newValue() { return *engine::encodeDateTime(2001, 2, 3, 4, 5, 6); }

struct Case {
  const char* name;
  std::function<Bytes(const Bytes& tiff)> make;  // the file around a TIFF structure
  bool crcFollows = false;                       // a PNG eXIf chunk: its CRC changes with the date
  bool intelOnly = false;                        // the raw file's mark names Intel order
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
    {"orf", [](const Bytes& t) { return testing::withMark(t, "IIRO"); }, false, true},
    {"rw2", [](const Bytes& t) { return testing::withMark(t, std::string("IIU\0", 4)); }, false,
     true},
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
  // Both byte orders, and the EXIF directory's pointer of either format a directory offset has.
  for (const bool bigEndian : {false, true}) {
    if (bigEndian && c.intelOnly) continue;
    for (const std::uint16_t pointerFormat : {kFormatLong, kFormatIfd}) {
      SCOPED_TRACE(std::string(bigEndian ? "Motorola" : "Intel") + ", pointer format " +
                   std::to_string(pointerFormat));
      testing::ExifSpec layout;
      layout.bigEndian = bigEndian;
      layout.pointerFormat = pointerFormat;
      const Bytes before = c.make(testing::exifTiff(layout));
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
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, ContainerDates, ::testing::ValuesIn(kCases),
                         [](const auto& test) {
                           std::string name;
                           for (char ch : std::string(test.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(ContainerDatesPng, AnExifChunkKeepsAValidCrc) {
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
}

// "Exif\0\0" and the TIFF structure, as writers put them into a raw profile.
Bytes exifProfile(const testing::ExifSpec& layout = {}) {
  Bytes profile = testing::bytesOf(std::string("Exif\0\0", 6));
  const Bytes tiff = testing::exifTiff(layout);
  profile.insert(profile.end(), tiff.begin(), tiff.end());
  return profile;
}

TEST(ContainerDatesPng, AChunkWhoseCrcDoesNotMatchIsReadButNeverWritten) {
  const std::pair<const char*, Bytes> chunks[] = {
      {"eXIf", testing::pngChunk("eXIf", testing::exifTiff())},
      {"tEXt", testing::rawProfileChunk(testing::RawChunk::Text, exifProfile())},
      {"zTXt", testing::rawProfileChunk(testing::RawChunk::CompressedText, exifProfile())},
  };
  for (const auto& [name, chunk] : chunks) {
    SCOPED_TRACE(name);
    Bytes broken = chunk;
    broken.back() ^= 0xFF;
    const Bytes png = testing::pngFile({broken});
    platform::MemoryFileSystem fs;
    fs.addFile("/p/broken.png", png);
    TimgData reader(fs, BuildMode::All);
    ASSERT_TRUE(reader.ReadImageFile("/p/broken.png"));
    EXPECT_DOUBLE_EQ(reader.exifInfo()->FetchDateTimeOriginal(),
                     *engine::encodeDateTime(2004, 1, 2, 3, 4, 5));
    ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(newValue()));
    platform::FileSystem::ReplaceReport report;
    EXPECT_FALSE(reader.SaveImageWithExif("/p/broken.png", report));
    EXPECT_EQ(fs.content("/p/broken.png"), png);
  }
}

// A raw profile stored as hex text takes the new dates digit for digit where the old ones stand,
// with the chunk's new CRC: the file stays the same file (inode, birth time) on a real disk.
TEST(ContainerDatesPng, AnUncompressedProfileIsPatchedInPlace) {
  const std::pair<const char*, testing::RawChunk> kinds[] = {
      {"tEXt", testing::RawChunk::Text},
      {"iTXt", testing::RawChunk::InternationalText},
  };
  for (const bool bigEndian : {false, true}) {
    for (const auto& [name, kind] : kinds) {
      SCOPED_TRACE(std::string(name) + (bigEndian ? ", Motorola" : ", Intel"));
      testing::ExifSpec layout;
      layout.bigEndian = bigEndian;
      const Bytes chunk = testing::rawProfileChunk(kind, exifProfile(layout));
      const Bytes png = testing::pngFile({chunk});
      // The chunk follows the signature (8 bytes) and IHDR (25).
      const std::size_t chunkAt = 8 + 25;
      testing::TempDir dir;
      const std::string path = dir.writeFile("a.png", png);
      struct stat before {};
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      platform::DiskFileSystem fs;
      TimgData reader(fs, BuildMode::All);
      ASSERT_TRUE(reader.ReadImageFile(path));
      ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(newValue()));
      ASSERT_TRUE(reader.exifInfo()->PatchDateTimeDigitized(newValue()));
      platform::FileSystem::ReplaceReport report;
      ASSERT_TRUE(reader.SaveImageWithExif(path, report));
      EXPECT_FALSE(report.replaced);

      struct stat after {};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      const Bytes written = testing::readWholeFile(path);
      ASSERT_EQ(written.size(), png.size());
      for (std::size_t i = 0; i < png.size(); ++i) {
        if (written[i] != png[i]) {
          EXPECT_TRUE(i >= chunkAt + 8 && i < chunkAt + chunk.size()) << "byte " << i;
        }
      }
      const ExifLocation location = locateExif(fs, path);
      ASSERT_EQ(location.status, LocateStatus::Found);
      EXPECT_TRUE(location.blocks[0].pngChunk->crcValid);
      EXPECT_EQ(location.blocks[0].writeMode, WriteMode::InPlaceWithCrc);

      TimgData again(fs, BuildMode::All);
      ASSERT_TRUE(again.ReadImageFile(path));
      EXPECT_DOUBLE_EQ(again.exifInfo()->FetchDateTimeOriginal(), newValue());
      EXPECT_DOUBLE_EQ(again.exifInfo()->FetchDateTimeDigitized(), newValue());
      EXPECT_DOUBLE_EQ(again.exifInfo()->FetchDateTime(),
                       *engine::encodeDateTime(2005, 7, 15, 14, 3, 9));
    }
  }
}

TEST(ContainerDatesPng, ACompressedProfileIsEncodedAnewAndTheOtherChunksKept) {
  for (const testing::RawChunk kind :
       {testing::RawChunk::CompressedText, testing::RawChunk::CompressedInternationalText}) {
    SCOPED_TRACE(kind == testing::RawChunk::CompressedText ? "zTXt" : "iTXt compressed");
    platform::MemoryFileSystem fs;
    const Bytes other =
        testing::pngChunk("tEXt", testing::bytesOf(std::string("Comment\0kept", 12)));
    const Bytes png = testing::pngFile({other, testing::rawProfileChunk(kind, exifProfile())});
    fs.addFile("/p/a.png", png, {{1, 0}, {2, 0}, {3, 0}});
    TimgData reader(fs, BuildMode::All);
    ASSERT_TRUE(reader.ReadImageFile("/p/a.png"));
    ASSERT_TRUE(reader.exifInfo()->PatchDateTimeOriginal(newValue()));
    platform::FileSystem::ReplaceReport report;
    ASSERT_TRUE(reader.SaveImageWithExif("/p/a.png", report));
    EXPECT_TRUE(report.replaced);
    const Bytes after = fs.content("/p/a.png");
    EXPECT_NE(testing::find(after, std::string("Comment\0kept", 12)), std::string::npos);
    EXPECT_EQ(testing::find(after, "IDAT"),
              testing::find(png, "IDAT") + (after.size() - png.size()));
    EXPECT_EQ(fs.times("/p/a.png").modified, (platform::TimeStamp{2, 0}));

    TimgData again(fs, BuildMode::All);
    ASSERT_TRUE(again.ReadImageFile("/p/a.png"));
    EXPECT_DOUBLE_EQ(again.exifInfo()->FetchDateTimeOriginal(), newValue());
  }
}

}  // namespace
}  // namespace tavik::media
