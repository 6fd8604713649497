// The container is told from the first bytes, whatever the file is called.
#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "LocateSupport.h"
#include "media/containers/ContainerKind.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::concat;
using testing::ftyp;

using namespace std::string_view_literals;

// With `sv` literals, embedded NUL bytes stay in the result.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct DetectCase {
  const char* name;
  Bytes first;
  ContainerKind kind;
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const DetectCase& c, std::ostream* out) { *out << c.name; }

// The edge cases pin the limits. A PNG signature shorter than 8 bytes is Unknown, and so is a RIFF
// without "WEBP". An ftyp box whose size is 12 is Unknown, while one with a 64-bit size still
// counts. Only known brands name a HEIF-family kind, so MP4 and QuickTime stay Unknown. A TIFF
// byte-order mark with an unknown magic number is Unknown.
const DetectCase kCases[] = {
    {"JPEG", {0xFF, 0xD8, 0xFF, 0xE1}, ContainerKind::Jpeg},
    {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, ContainerKind::Png},
    {"PNG signature cut short", {0x89, 'P', 'N', 'G', 0x0D, 0x0A}, ContainerKind::Unknown},
    {"WebP", text("RIFF\x10\0\0\0WEBPVP8X"sv), ContainerKind::WebP},
    {"RIFF of another type", text("RIFF\x10\0\0\0AVI LIST"sv), ContainerKind::Unknown},
    {"RAF", text("FUJIFILMCCD-RAW 0201FF383501"sv), ContainerKind::Raf},
    {"HEIC by major brand", ftyp("heic", {"mif1", "heic"}), ContainerKind::Heic},
    {"HEIC by compatible brand", ftyp("mif1", {"miaf", "MiHB", "heic"}), ContainerKind::Heic},
    {"AVIF by major brand", ftyp("avif", {"avif", "mif1", "miaf"}), ContainerKind::Avif},
    {"AVIF named after the general brand", ftyp("mif1", {"mif1", "avif"}), ContainerKind::Avif},
    {"AVIF image sequence", ftyp("avis", {"msf1"}), ContainerKind::Avif},
    {"HEIF of another codec", ftyp("mif1", {"mif1", "miaf"}), ContainerKind::Heif},
    {"CR3", ftyp("crx ", {"crx ", "isom"}), ContainerKind::Cr3},
    {"file type box with a 64-bit size",
     concat(
         {{0, 0, 0, 1}, text("ftyp"sv), {0, 0, 0, 0, 0, 0, 0, 24}, text("heic"sv), {0, 0, 0, 0}}),
     ContainerKind::Heic},
    {"MP4 video", ftyp("isom", {"isom", "iso2", "mp41"}), ContainerKind::Unknown},
    {"QuickTime video", ftyp("qt  ", {"qt  "}), ContainerKind::Unknown},
    {"file type box too small for a brand",
     text("\0\0\0\x0C"
          "ftypheic"sv),
     ContainerKind::Unknown},
    {"TIFF, Intel order", text("II*\0\x08\0\0\0"sv), ContainerKind::Tiff},
    {"TIFF, Motorola order", text("MM\0*\0\0\0\x08"sv), ContainerKind::Tiff},
    {"CR2 (TIFF)", text("II*\0\x10\0\0\0CR\x02\0"sv), ContainerKind::Tiff},
    {"BigTIFF", text("II+\0\x08\0\0\0"sv), ContainerKind::BigTiff},
    {"ORF, Intel RO", text("IIRO\x08\0\0\0"sv), ContainerKind::Orf},
    {"ORF, Intel RS", text("IIRS\x08\0\0\0"sv), ContainerKind::Orf},
    {"ORF, Motorola OR", text("MMOR\0\0\0\x08"sv), ContainerKind::Orf},
    {"RW2", text("IIU\0\x18\0\0\0"sv), ContainerKind::Rw2},
    {"byte order mark with an unknown magic number", text("II\x2B\x01"sv), ContainerKind::Unknown},
    {"plain text", text("Dear diary"sv), ContainerKind::Unknown},
    {"empty", {}, ContainerKind::Unknown},
    {"one byte", {0xFF}, ContainerKind::Unknown},
};

class DetectContainer : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectContainer, TheFirstBytesNameTheContainer) {
  EXPECT_EQ(detectContainer(GetParam().first), GetParam().kind);
}

// Keeps only letters and digits, because gtest names allow no spaces or punctuation: "PNG
// signature cut short" becomes "PNGsignaturecutshort".
INSTANTIATE_TEST_SUITE_P(Signatures, DetectContainer, ::testing::ValuesIn(kCases),
                         [](const auto& p) {
                           std::string name;
                           for (const char c : std::string(p.param.name)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// The same PNG is stored under names that suggest JPEG, no type and HEIC, and each is found as
// PNG.
TEST(DetectContainerByContent, TheFileNameDoesNotMatter) {
  const Bytes png = testing::pngFile({testing::pngChunk("eXIf", testing::exifTiff())});
  platform::MemoryFileSystem fs;
  for (const char* path : {"/p/photo.jpg", "/p/photo.png", "/p/photo", "/p/photo.heic"}) {
    SCOPED_TRACE(path);
    fs.addFile(path, png);
    const ExifLocation location = locateExif(fs, path);
    EXPECT_EQ(location.kind, ContainerKind::Png);
    EXPECT_EQ(location.status, LocateStatus::Found);
  }
}

// A file that exists but fails to open and a file that does not exist both report ReadFailed
// rather than an unknown container.
TEST(DetectContainerByContent, AFileThatCannotBeOpenedIsAReadFailure) {
  platform::MemoryFileSystem fs;
  fs.addFile("/p/locked.heic", testing::heifFile(testing::exifTiff()).bytes);
  fs.failOpen("/p/locked.heic");
  EXPECT_EQ(locateExif(fs, "/p/locked.heic").status, LocateStatus::ReadFailed);
  EXPECT_EQ(locateExif(fs, "/p/missing.heic").status, LocateStatus::ReadFailed);
}

}  // namespace
}  // namespace tavik::media
