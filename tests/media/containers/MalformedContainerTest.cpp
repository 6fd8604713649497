// Broken and hostile containers end in a status that says what is wrong, with no block, instead
// of a crash, a hang, a read outside the file or a read of the whole file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "LocateSupport.h"
#include "media/containers/ContainerLimits.h"
#include "media/containers/ContainerLocation.h"

namespace tavik::media {
namespace {

using testing::be32;
using testing::boxAt;
using testing::Bytes;
using testing::HeifLayout;
using testing::patched;

const Bytes& tiff() {
  static const Bytes bytes = testing::exifTiff();
  return bytes;
}

Bytes heic(const std::function<void(HeifLayout&)>& change) {
  HeifLayout layout;
  change(layout);
  return testing::heifFile(tiff(), layout).bytes;
}

Bytes cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes repeated(const Bytes& part, std::size_t times) {
  Bytes out;
  for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct BadCase {
  const char* name;
  std::function<Bytes()> make;
  LocateStatus status;
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

const Bytes& plainHeic() {
  static const Bytes bytes = heic([](HeifLayout&) {});
  return bytes;
}

const BadCase kCases[] = {
    // HEIF boxes.
    {"HeicCutInsideMeta", [] { return cut(plainHeic(), boxAt(plainHeic(), "iloc") + 6); },
     LocateStatus::Truncated},
    {"HeicCutInsideTheFileTypeBox", [] { return cut(plainHeic(), 20); }, LocateStatus::Truncated},
    {"HeicMetaSizeBelowItsHeader",
     [] { return patched(plainHeic(), boxAt(plainHeic(), "meta"), be32(4)); },
     LocateStatus::BadSize},
    {"HeicMeta64BitSizeThatOverflows",
     [] {
       const Bytes file = heic([](HeifLayout& s) { s.metaLargeSize = true; });
       return patched(file, boxAt(file, "meta") + 8,
                      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0});
     },
     LocateStatus::Truncated},
    {"HeicMeta64BitSizeBelowItsHeader",
     [] {
       const Bytes file = heic([](HeifLayout& s) { s.metaLargeSize = true; });
       return patched(file, boxAt(file, "meta") + 8, {0, 0, 0, 0, 0, 0, 0, 12});
     },
     LocateStatus::BadSize},
    {"HeicChildBoxLargerThanMeta",
     [] { return patched(plainHeic(), boxAt(plainHeic(), "iloc"), be32(0x10000)); },
     LocateStatus::BadSize},
    {"HeicItemInfoEntryLargerThanItsList",
     [] { return patched(plainHeic(), boxAt(plainHeic(), "infe"), be32(0x1000)); },
     LocateStatus::BadSize},
    {"HeicManyEmptyBoxesBeforeMeta",
     [] {
       const Bytes ftypBox = testing::ftyp("heic", {"mif1"});
       return testing::concat(
           {ftypBox, repeated(testing::box("free", {}), kMaxBoxesRead),
            Bytes(plainHeic().begin() + static_cast<long>(ftypBox.size()), plainHeic().end())});
     },
     LocateStatus::TooManyBoxes},
    {"HeicItemListTooLargeToHold",
     [] {
       const Bytes ftypBox = testing::ftyp("heic", {"mif1"});
       Bytes iinf = {0, 0, 0, 0, 0, 0};  // version, flags, no entries
       const Bytes filler = testing::box("free", Bytes(kMaxItemBoxBytes, 0));
       iinf.insert(iinf.end(), filler.begin(), filler.end());
       return testing::concat(
           {ftypBox,
            testing::box("meta", testing::concat({{0, 0, 0, 0}, testing::box("iinf", iinf)}))});
     },
     LocateStatus::TooLarge},
    // HEIF items.
    {"HeicWithoutExifItem", [] { return heic([](HeifLayout& s) { s.exifItems = 0; }); },
     LocateStatus::NoExif},
    {"HeicWithoutMeta",
     [] {
       return testing::concat(
           {testing::ftyp("heic", {"mif1"}), testing::box("mdat", Bytes(40, 1))});
     },
     LocateStatus::NoExif},
    {"HeicExifItemWithoutLocation", [] { return heic([](HeifLayout& s) { s.withIloc = false; }); },
     LocateStatus::MissingItemData},
    {"HeicExtentPastTheEndOfTheFile",
     [] {
       return heic([](HeifLayout& s) {
         s.exifBehindImage = true;
         s.extentLengthDelta = 1;
       });
     },
     LocateStatus::ExtentOutsideFile},
    {"HeicCutInsideTheExifItem",
     [] {
       const Bytes file = heic([](HeifLayout& s) { s.exifBehindImage = true; });
       return cut(file, file.size() - 10);
     },
     LocateStatus::ExtentOutsideFile},
    {"HeicExtentPastItsItemData",
     [] {
       return heic([](HeifLayout& s) {
         s.construction = 1;
         s.extentLengthDelta = 1;
       });
     },
     LocateStatus::ExtentOutsideFile},
    {"HeicItemInIdatWithoutIdat",
     [] {
       Bytes file = heic([](HeifLayout& s) { s.construction = 1; });
       return patched(file, boxAt(file, "idat") + 4, testing::bytesOf("free"));
     },
     LocateStatus::MissingItemData},
    {"HeicExtentsApart",
     [] { return heic([](HeifLayout& s) { s.extents = testing::ItemExtents::TwoApart; }); },
     LocateStatus::SplitExif},
    {"HeicItemLocationVersion3",
     [] { return patched(plainHeic(), boxAt(plainHeic(), "iloc") + 8, {3}); },
     LocateStatus::Unsupported},
    {"HeicItemLocationFieldSize2", [] { return heic([](HeifLayout& s) { s.fieldSize = 2; }); },
     LocateStatus::Unsupported},
    {"HeicItemBuiltFromOtherItems", [] { return heic([](HeifLayout& s) { s.construction = 2; }); },
     LocateStatus::Unsupported},
    {"HeicItemInAnotherFile", [] { return heic([](HeifLayout& s) { s.dataReferenceIndex = 1; }); },
     LocateStatus::Unsupported},
    {"HeicTiffOffsetOutsideTheItem",
     [] { return heic([](HeifLayout& s) { s.statedTiffOffset = 0xFFFFFF00; }); },
     LocateStatus::BadExifOffset},
    {"HeicTiffOffsetIntoTheIdentifier",
     [] { return heic([](HeifLayout& s) { s.statedTiffOffset = 2; }); },
     LocateStatus::BadTiffHeader},
    {"HeicItemThatIsNoTiff",
     [] {
       const testing::BuiltFile built = testing::heifFile(tiff());
       return patched(built.bytes, built.tiffOffset, testing::bytesOf("XX"));
     },
     LocateStatus::BadTiffHeader},
    // CR3.
    {"Cr3MetadataBoxThatIsNoTiff",
     [] { return testing::cr3File({testing::bytesOf("not a TIFF structure")}); },
     LocateStatus::BadTiffHeader},
    {"Cr3CanonBoxLargerThanMoov",
     [] {
       const Bytes file = testing::cr3File({tiff()});
       return patched(file, boxAt(file, "uuid"), be32(0x100000));
     },
     LocateStatus::BadSize},
    {"Cr3WithoutCanonBox",
     [] {
       return testing::concat({testing::ftyp("crx ", {"crx "}), testing::box("moov", {}),
                               testing::box("mdat", Bytes(20, 0))});
     },
     LocateStatus::NoExif},
    // WebP.
    {"WebPExifChunkPastTheEndOfTheFile",
     [] {
       const Bytes file = testing::webpFile(tiff());
       return cut(file, file.size() - 20);
     },
     LocateStatus::Truncated},
    {"WebPChunkSizeThatOverflows",
     [] {
       const Bytes file = testing::webpFile(tiff());
       return patched(file, boxAt(file, "VP8 ") + 8, {0xFF, 0xFF, 0xFF, 0xFF});
     },
     LocateStatus::Truncated},
    {"WebPRiffEndingInsideAChunk",
     [] {
       return patched(testing::webpFile(tiff()), 4, {30, 0, 0, 0});
     },
     LocateStatus::BadSize},
    {"WebPCutBehindAChunkWithItsPadByte",
     [] {
       const Bytes file = testing::riffWebp({testing::riffChunk("VP8X", Bytes(10, 0)),
                                             testing::riffChunk("ICCP", Bytes(5, 1)),
                                             testing::riffChunk("EXIF", tiff())});
       const std::size_t exifChunk = boxAt(file, "EXIF") + 4;  // RIFF chunks begin with their type
       return cut(file, exifChunk - 1);
     },
     LocateStatus::Truncated},
    {"WebPSimpleFormat",
     [] { return testing::riffWebp({testing::riffChunk("VP8 ", Bytes(41, 0x9D))}); },
     LocateStatus::NoExif},
    {"WebPExifChunkThatIsNoTiff",
     [] {
       return testing::riffWebp(
           {testing::riffChunk("VP8X", Bytes(10, 0)),
            testing::riffChunk("EXIF", testing::bytesOf(std::string("Exif\0\0junk", 10)))});
     },
     LocateStatus::BadTiffHeader},
    // PNG.
    {"PngChunkLengthAboveTheMaximum",
     [] {
       const Bytes file = testing::pngFile({testing::pngChunk("eXIf", tiff())});
       return patched(file, boxAt(file, "IDAT"), be32(0x80000000));
     },
     LocateStatus::BadSize},
    {"PngCutInsideTheImageData",
     [] {
       const Bytes file = testing::pngFile({testing::pngChunk("eXIf", tiff())});
       return cut(file, file.size() - 20);
     },
     LocateStatus::Truncated},
    {"PngManyChunks",
     [] {
       return testing::pngFile({repeated(testing::pngChunk("tIME", Bytes(7, 0)), kMaxChunks)});
     },
     LocateStatus::TooManyBoxes},
    {"PngExifChunkThatIsNoTiff",
     [] {
       return testing::pngFile(
           {testing::pngChunk("eXIf", testing::bytesOf(std::string("MM\0\x2B", 4)))});
     },
     LocateStatus::BadTiffHeader},
    {"PngRawProfileWithBadHex",
     [] {
       std::string text = testing::rawProfileText(tiff());
       text[text.size() - 3] = 'g';
       Bytes data = testing::bytesOf(std::string("Raw profile type exif\0", 22) + text);
       return testing::pngFile({testing::pngChunk("tEXt", data)});
     },
     LocateStatus::BadProfileText},
    {"PngRawProfileThatDoesNotInflate",
     [] {
       Bytes data = testing::bytesOf(std::string("Raw profile type exif\0\0", 23));
       data.insert(data.end(), {0x78, 0x9C, 0xFF, 0xFF, 0x00});
       return testing::pngFile({testing::pngChunk("zTXt", data)});
     },
     LocateStatus::BadProfileText},
    {"PngRawProfileThatIsNoTiff",
     [] {
       return testing::pngFile({testing::rawProfileChunk(
           testing::RawChunk::Text, testing::bytesOf(std::string("Exif\0\0junk", 10)))});
     },
     LocateStatus::BadTiffHeader},
    {"PngWithoutExif", [] { return testing::pngFile({}); }, LocateStatus::NoExif},
    // TIFF and raw files.
    {"TiffCutInsideItsHeader", [] { return testing::bytesOf(std::string("II*\0", 4)); },
     LocateStatus::Truncated},
    {"BigTiff", [] { return testing::bytesOf(std::string("II+\0\x08\0\0\0\0\0\0\0", 12)); },
     LocateStatus::Unsupported},
    {"RafPreviewOutsideTheFile",
     [] { return patched(testing::rafFile(testing::exifJpeg()), 84, be32(0x7FFFFFF0)); },
     LocateStatus::BadJpegPreview},
    {"RafPreviewThatIsNoJpeg",
     [] {
       return patched(testing::rafFile(testing::exifJpeg()), 148, {0x00, 0x00});
     },
     LocateStatus::BadJpegPreview},
    {"RafCutInsideItsHeader", [] { return cut(testing::rafFile(testing::exifJpeg()), 50); },
     LocateStatus::Truncated},
    // Neither.
    {"Empty", [] { return Bytes{}; }, LocateStatus::UnknownContainer},
    {"PlainText", [] { return testing::bytesOf("Just some words, no photo."); },
     LocateStatus::UnknownContainer},
    {"Mp4Video",
     [] {
       return testing::concat({testing::ftyp("isom", {"isom", "mp41"}), testing::box("mdat", {})});
     },
     LocateStatus::UnknownContainer},
};

class MalformedContainer : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedContainer, EndsWithAStatusThatSaysWhy) {
  const Bytes file = GetParam().make();
  const testing::Located located = testing::locate(file);
  EXPECT_EQ(located.location.status, GetParam().status);
  EXPECT_TRUE(located.location.blocks.empty());
  EXPECT_FALSE(located.location.jpeg);
  EXPECT_LE(located.location.failureOffset, file.size());
  // Never more than the headers of the many-box cases and the item boxes held.
  EXPECT_LT(located.bytesRead, 2 * kMaxItemBoxBytes);
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedContainer, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(MalformedContainerWhere, TheFailureNamesTheOffsetAtFault) {
  const std::size_t iloc = boxAt(plainHeic(), "iloc");
  const Bytes file = patched(plainHeic(), iloc + 8, {3});
  const ExifLocation location = testing::locate(file).location;
  EXPECT_EQ(location.status, LocateStatus::Unsupported);
  EXPECT_EQ(location.kind, ContainerKind::Heic);
  EXPECT_EQ(location.failureOffset, iloc);
}

}  // namespace
}  // namespace tavik::media
