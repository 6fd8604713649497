// The EXIF data is found in every container the layer reads, in both byte orders: the block
// located holds exactly the TIFF structure that was put in, labelled with the piece that holds
// it and how a date change reaches the file. Finding it costs the headers on the way, never the
// image data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "LocateSupport.h"
#include "media/containers/ContainerLocation.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::HeifLayout;

// Builds the EXIF TIFF structure from the default ExifSpec and varies only the byte order. Every
// test below compares located bytes against this output, so changing the ExifSpec defaults moves
// every expectation with it.
Bytes tiffOf(bool bigEndian) {
  testing::ExifSpec layout;
  layout.bigEndian = bigEndian;
  return testing::exifTiff(layout);
}

// A container around the TIFF structure, and where it put the structure.
struct Wrapped {
  // The complete container bytes that the locator reads.
  Bytes file;
  // Where the first byte of the TIFF header lies in `file`; the test compares this with the
  // located block's offset.
  std::size_t tiffOffset;
};

// One container form: `wrap` builds a file around any TIFF structure, and the remaining fields are
// what the locator must report for it.
struct WrapCase {
  const char* name;
  std::function<Wrapped(const Bytes& tiff)> wrap;
  ContainerKind kind;
  ExifPiece piece;
  // The default holds for every case except the PNG eXIf chunk. That chunk's CRC covers the data,
  // so a patch must also rewrite the CRC.
  WriteMode writeMode = WriteMode::InPlace;
  TiffMagic magic = TiffMagic::Standard;
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

// The HEIF builder reports the offset itself, so the search in `found` is not used here. `layout`
// is captured by value, so each lambda keeps its own copy after `kCases` is built.
std::function<Wrapped(const Bytes&)> heif(HeifLayout layout) {
  return [layout](const Bytes& tiff) {
    const testing::BuiltFile built = testing::heifFile(tiff, layout);
    return Wrapped{built.bytes, built.tiffOffset};
  };
}

// Starts from the default layout and applies one change, so each case differs from the plain HEIC
// only in the fields its lambda sets.
HeifLayout heifLayout(const std::function<void(HeifLayout&)>& change) {
  HeifLayout layout;
  change(layout);
  return layout;
}

// The offset of the TIFF structure in a file that holds it once.
Wrapped found(Bytes file, const Bytes& tiff) {
  // If the structure is absent, `at` is the end iterator and the offset becomes `file.size()`,
  // which fails the offset check instead of crashing. If the structure occurs more than once, the
  // first match is taken.
  const auto at = std::search(file.begin(), file.end(), tiff.begin(), tiff.end());
  const auto offset = static_cast<std::size_t>(at - file.begin());
  return {std::move(file), offset};
}

// Sixteen forms, each run in both byte orders by the instantiation below, for 32 tests.
const WrapCase kCases[] = {
    {"HeicItemInMdat", heif({}), ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"HeicItemBehindTheImageData", heif(heifLayout([](auto& s) { s.exifBehindImage = true; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"HeicItemInIdat", heif(heifLayout([](auto& s) { s.construction = 1; })), ContainerKind::Heic,
     ExifPiece::HeifExifItem},
    {"HeicItemLocationVersion0", heif(heifLayout([](auto& s) { s.ilocVersion = 0; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"HeicItemLocationVersion2", heif(heifLayout([](auto& s) { s.ilocVersion = 2; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"HeicItemInfoVersion3", heif(heifLayout([](auto& s) { s.infeVersion = 3; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"Heic64BitExtentFields", heif(heifLayout([](auto& s) { s.fieldSize = 8; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"Heic64BitMetaSize", heif(heifLayout([](auto& s) { s.metaLargeSize = true; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"HeicItemWithoutExifIdentifier",
     heif(heifLayout([](auto& s) { s.itemHeader = testing::ExifItemHeader::NoPrefix; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"HeicItemWithExifIdentifierAtOffset0",
     heif(heifLayout([](auto& s) { s.itemHeader = testing::ExifItemHeader::PrefixAtOffset0; })),
     ContainerKind::Heic, ExifPiece::HeifExifItem},
    {"Avif", heif(heifLayout([](auto& s) { s.brand = "avif"; })), ContainerKind::Avif,
     ExifPiece::HeifExifItem},
    {"HeifOfAnotherCodec", heif(heifLayout([](auto& s) { s.brand = "mif1"; })), ContainerKind::Heif,
     ExifPiece::HeifExifItem},
    {"WebP", [](const Bytes& tiff) { return found(testing::webpFile(tiff), tiff); },
     ContainerKind::WebP, ExifPiece::WebPExifChunk},
    {"WebPWithExifIdentifier",
     [](const Bytes& tiff) {
       // The search looks for the TIFF bytes themselves, so the expected offset lies past the
       // identifier prefix and the block must leave the prefix out.
       return found(testing::webpFile(tiff, testing::WebPExif::Prefixed), tiff);
     },
     ContainerKind::WebP, ExifPiece::WebPExifChunk},
    {"PngExifChunk",
     [](const Bytes& tiff) {
       // The eXIf chunk's data is the TIFF structure with nothing in front of it.
       return found(testing::pngFile({testing::pngChunk("eXIf", tiff)}), tiff);
     },
     ContainerKind::Png, ExifPiece::PngExifChunk, WriteMode::InPlaceWithCrc},
    {"Tiff",
     [](const Bytes& tiff) {
       // A bare TIFF file is its own structure, starting at byte 0.
       return Wrapped{tiff, 0};
     },
     ContainerKind::Tiff, ExifPiece::WholeFile},
};

// Each parameter pairs a container form with the big-endian flag.
class LocateExif : public ::testing::TestWithParam<std::tuple<WrapCase, bool>> {};

TEST_P(LocateExif, TheBlockFoundIsTheTiffStructurePutIn) {
  // `bigEndian` selects which TIFF is built, and that choice is checked again against the header
  // order read by the locator.
  const auto& [c, bigEndian] = GetParam();
  const Bytes tiff = tiffOf(bigEndian);
  const Wrapped wrapped = c.wrap(tiff);
  const ExifLocation location = testing::locate(wrapped.file).location;

  // Kind is checked with EXPECT before the status ASSERT, so a misdetected container is still
  // reported when nothing is found.
  EXPECT_EQ(location.kind, c.kind);
  // ASSERTs stop the test here, because the lines below index `blocks[0]`.
  ASSERT_EQ(location.status, LocateStatus::Found);
  ASSERT_EQ(location.blocks.size(), 1u);
  const TiffBlock& block = location.blocks[0];
  EXPECT_EQ(block.piece, c.piece);
  EXPECT_EQ(block.storage, BlockStorage::InFile);
  EXPECT_EQ(block.writeMode, c.writeMode);
  EXPECT_EQ(block.offset, wrapped.tiffOffset);
  // `blockBytes` yields empty bytes for a block reaching outside the file, so a wrong range shows
  // up as a mismatch instead of an out-of-range read.
  EXPECT_EQ(testing::blockBytes(wrapped.file, block), tiff);
  EXPECT_EQ(block.header.order, bigEndian ? bytes::ByteOrder::Big : bytes::ByteOrder::Little);
  EXPECT_EQ(block.header.magic, TiffMagic::Standard);
  // The offset is relative to the TIFF start, not the file start. The builder puts IFD0 right
  // after the 8-byte header, so the value is 8 in every container.
  EXPECT_EQ(block.header.firstDirectoryOffset, 8u);
  // Notes appear only in special layouts such as several EXIF items or joined extents; the plain
  // forms here must produce none.
  EXPECT_TRUE(location.notes.empty());
}

// Names combine the case with the byte-order name, e.g. "HeicItemInMdat" in big-endian order
// becomes "HeicItemInMdatMotorola" and in little-endian order "HeicItemInMdatIntel".
INSTANTIATE_TEST_SUITE_P(Containers, LocateExif,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) ? "Motorola" : "Intel");
                         });

TEST(LocateExifHeif, TheChosenItemIsNamed) {
  // The builder tells which item id it gave the EXIF item; the located block must carry the same
  // id.
  const testing::BuiltFile built = testing::heifFile(tiffOf(false));
  const ExifLocation location = testing::locate(built.bytes).location;
  ASSERT_EQ(location.blocks.size(), 1u);
  EXPECT_EQ(location.blocks[0].itemId, built.exifItemId);
}

// With three EXIF items the locator still yields one block. It is the builder's first item, at the
// builder's reported offset, and a note records that others existed.
TEST(LocateExifHeif, OfSeveralExifItemsTheFirstIsTakenAndSaidSo) {
  HeifLayout layout;
  layout.exifItems = 3;
  const testing::BuiltFile built = testing::heifFile(tiffOf(true), layout);
  const ExifLocation location = testing::locate(built.bytes).location;
  ASSERT_EQ(location.status, LocateStatus::Found);
  ASSERT_EQ(location.blocks.size(), 1u);
  EXPECT_EQ(location.blocks[0].itemId, built.exifItemId);
  EXPECT_EQ(location.blocks[0].offset, built.tiffOffset);
  EXPECT_THAT(location.notes, ::testing::ElementsAre(LocateNote::FirstOfSeveralExifItems));
}

// Two extents that adjoin are reported as one block spanning both. This is checked for extents in
// the file (construction 0) and in `idat` (construction 1).
TEST(LocateExifHeif, ExtentsThatFollowEachOtherAreJoinedAndSaidSo) {
  HeifLayout layout;
  layout.extents = testing::ItemExtents::TwoAdjoining;
  const Bytes tiff = tiffOf(false);
  for (const std::uint8_t construction : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(construction);
    // Only `construction` changes between iterations, so the two runs differ in where the extents
    // lie and nothing else.
    layout.construction = construction;
    const testing::BuiltFile built = testing::heifFile(tiff, layout);
    const ExifLocation location = testing::locate(built.bytes).location;
    ASSERT_EQ(location.status, LocateStatus::Found);
    ASSERT_EQ(location.blocks.size(), 1u);
    EXPECT_EQ(testing::blockBytes(built.bytes, location.blocks[0]), tiff);
    EXPECT_THAT(location.notes, ::testing::ElementsAre(LocateNote::ContiguousExtentsJoined));
  }
}

// A CR3 file holds four separate TIFF structures. Each must become its own block, in box order,
// with the piece naming which box it came from.
TEST(LocateExifCr3, EachMetadataBoxIsItsOwnLabelledBlock) {
  testing::TiffBuilder gps(false);
  // One GPS entry: tag 0x0001, type 2 (ASCII), count 2, value "N" plus its zero. The explicit
  // length 2 keeps the zero in the string.
  gps.add(gps.addDirectory(), {0x0001, 2, 2, testing::bytesOf(std::string("N\0", 2))});
  testing::TiffBuilder note(false);
  note.ascii(note.addDirectory(), 0x0006, "Canon EOS R5");
  testing::ExifSpec exifOnly;
  // Dropping the date makes the second structure differ from the first. Otherwise swapped blocks
  // would still compare equal.
  exifOnly.dateTime.reset();
  const std::vector<Bytes> cmt = {tiffOf(false), testing::exifTiff(exifOnly), note.build(),
                                  gps.build()};
  // Each slot is optional; here all four boxes are present.
  const Bytes file = testing::cr3File({cmt[0], cmt[1], cmt[2], cmt[3]});

  const ExifLocation location = testing::locate(file).location;
  EXPECT_EQ(location.kind, ContainerKind::Cr3);
  ASSERT_EQ(location.status, LocateStatus::Found);
  ASSERT_EQ(location.blocks.size(), 4u);
  const ExifPiece pieces[] = {ExifPiece::Cr3Ifd0, ExifPiece::Cr3ExifIfd, ExifPiece::Cr3MakerNote,
                              ExifPiece::Cr3Gps};
  // Blocks are checked by index against `pieces` and `cmt`, which pins both the labelling and the
  // order.
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(location.blocks[i].piece, pieces[i]);
    EXPECT_EQ(location.blocks[i].writeMode, WriteMode::InPlace);
    EXPECT_EQ(testing::blockBytes(file, location.blocks[i]), cmt[i]);
  }
}

// Missing boxes yield no block at all, rather than empty blocks in their slots.
TEST(LocateExifCr3, AbsentMetadataBoxesAreLeftOut) {
  const Bytes tiff = tiffOf(true);
  const Bytes file = testing::cr3File({tiff, std::nullopt, std::nullopt, std::nullopt});
  const ExifLocation location = testing::locate(file).location;
  ASSERT_EQ(location.status, LocateStatus::Found);
  ASSERT_EQ(location.blocks.size(), 1u);
  EXPECT_EQ(location.blocks[0].piece, ExifPiece::Cr3Ifd0);
  EXPECT_EQ(testing::blockBytes(file, location.blocks[0]), tiff);
}

// `mark` is the file's first four bytes: byte order plus a vendor magic in place of the standard
// one.
struct RawCase {
  const char* mark;
  ContainerKind kind;
  TiffMagic magic;
  bytes::ByteOrder order;
};

TEST(LocateExifRaw, RawFilesWithTheirOwnMagicAreTheirOwnTiffStructure) {
  // "IIU" has three characters, so reading four from it also takes the literal's terminating zero:
  // "IIU\0".
  const RawCase cases[] = {
      {"IIRO", ContainerKind::Orf, TiffMagic::Olympus, bytes::ByteOrder::Little},
      {"IIRS", ContainerKind::Orf, TiffMagic::Olympus, bytes::ByteOrder::Little},
      {"MMOR", ContainerKind::Orf, TiffMagic::Olympus, bytes::ByteOrder::Big},
      {"IIU", ContainerKind::Rw2, TiffMagic::Panasonic, bytes::ByteOrder::Little},
  };
  for (const RawCase& c : cases) {
    SCOPED_TRACE(c.mark);
    // The TIFF's byte order is chosen to match the mark, so the header the locator reads agrees
    // with the order the case expects.
    const Bytes file =
        testing::withMark(tiffOf(c.order == bytes::ByteOrder::Big), std::string(c.mark, 4));
    const ExifLocation location = testing::locate(file).location;
    EXPECT_EQ(location.kind, c.kind);
    ASSERT_EQ(location.status, LocateStatus::Found);
    ASSERT_EQ(location.blocks.size(), 1u);
    EXPECT_EQ(location.blocks[0].piece, ExifPiece::WholeFile);
    EXPECT_EQ(location.blocks[0].offset, 0u);
    // The whole file is the block, so its length equals the file size, image data included.
    EXPECT_EQ(location.blocks[0].length, file.size());
    EXPECT_EQ(location.blocks[0].header.magic, c.magic);
    EXPECT_EQ(location.blocks[0].header.order, c.order);
  }
}

// JPEG parsing is not done here: the locator only reports a range for the JPEG scanner and returns
// no blocks. For RAF, that range is the embedded preview.
TEST(LocateExifJpeg, JpegFilesAndRafPreviewsAreHandedToTheJpegScanner) {
  const Bytes jpeg = testing::exifJpeg();
  const ExifLocation plain = testing::locate(jpeg).location;
  EXPECT_EQ(plain.kind, ContainerKind::Jpeg);
  EXPECT_EQ(plain.status, LocateStatus::ScanAsJpeg);
  ASSERT_TRUE(plain.jpeg);
  EXPECT_EQ(plain.jpeg->offset, 0u);
  EXPECT_EQ(plain.jpeg->length, jpeg.size());
  EXPECT_TRUE(plain.blocks.empty());

  const Bytes raf = testing::rafFile(jpeg);
  const ExifLocation fuji = testing::locate(raf).location;
  EXPECT_EQ(fuji.kind, ContainerKind::Raf);
  EXPECT_EQ(fuji.status, LocateStatus::ScanAsJpeg);
  ASSERT_TRUE(fuji.jpeg);
  // The range given for the RAF must cut out exactly the JPEG that was embedded.
  EXPECT_EQ(Bytes(raf.begin() + static_cast<long>(fuji.jpeg->offset),
                  raf.begin() + static_cast<long>(fuji.jpeg->offset + fuji.jpeg->length)),
            jpeg);
}

// One kind of PNG text chunk holding an EXIF raw profile, and how the locator must describe it.
struct TextCase {
  const char* name;
  testing::RawChunk chunk;
  PngChunkType type;
  PngTextCompression compression;
  WriteMode writeMode;  // hex digits stored as they are are patched where they lie
};

// Raw profiles are stored as text, possibly compressed. The block's offset and length therefore
// index the decoded profile, not the file, and storage is EncodedInChunk. Compressed forms need
// the chunk rewritten, because changed data changes the compressed length.
TEST(LocateExifPng, RawProfilesInTextChunksAreFoundEncoded) {
  const TextCase cases[] = {
      {"tEXt", testing::RawChunk::Text, PngChunkType::Text, PngTextCompression::None,
       WriteMode::InPlaceWithCrc},
      {"zTXt", testing::RawChunk::CompressedText, PngChunkType::CompressedText,
       PngTextCompression::Zlib, WriteMode::RewriteChunk},
      {"iTXt", testing::RawChunk::InternationalText, PngChunkType::InternationalText,
       PngTextCompression::None, WriteMode::InPlaceWithCrc},
      {"iTXt compressed", testing::RawChunk::CompressedInternationalText,
       PngChunkType::InternationalText, PngTextCompression::Zlib, WriteMode::RewriteChunk},
  };
  const Bytes tiff = tiffOf(true);
  // The profile with the six-byte "Exif\0\0" prefix must still yield a block covering only the
  // TIFF part.
  Bytes withIdentifier = {'E', 'x', 'i', 'f', 0, 0};
  withIdentifier.insert(withIdentifier.end(), tiff.begin(), tiff.end());
  for (const TextCase& c : cases) {
    for (const Bytes& profile : {tiff, withIdentifier}) {
      // The trace adds " Exif" for the longer, prefixed profile, so failures tell the two apart.
      SCOPED_TRACE(std::string(c.name) + (profile.size() > tiff.size() ? " Exif" : ""));
      const Bytes chunk = testing::rawProfileChunk(c.chunk, profile);
      const Bytes file = testing::pngFile({chunk});
      const ExifLocation location = testing::locate(file).location;
      ASSERT_EQ(location.status, LocateStatus::Found);
      ASSERT_EQ(location.blocks.size(), 1u);
      const TiffBlock& block = location.blocks[0];
      EXPECT_EQ(block.piece, ExifPiece::PngTextProfile);
      EXPECT_EQ(block.storage, BlockStorage::EncodedInChunk);
      EXPECT_EQ(block.writeMode, c.writeMode);
      ASSERT_TRUE(block.pngChunk);
      EXPECT_EQ(block.pngChunk->type, c.type);
      EXPECT_EQ(block.pngChunk->compression, c.compression);
      EXPECT_TRUE(block.pngChunk->crcValid);
      // The chunk is found by the case name's first four characters, e.g. "iTXt compressed" gives
      // "iTXt".
      EXPECT_EQ(block.pngChunk->offset, testing::boxAt(file, std::string(c.name, 4)));
      EXPECT_EQ(block.pngChunk->size(), chunk.size());

      // The chunk is cut out as it lies in the file and decoded on its own. The block's range is
      // then applied to the decoded bytes.
      const Bytes inFile(file.begin() + static_cast<long>(block.pngChunk->offset),
                         file.begin() + static_cast<long>(block.pngChunk->offset + chunk.size()));
      const RawProfile decoded = decodeRawProfileChunk(inFile);
      ASSERT_EQ(decoded.status, RawProfileStatus::Decoded);
      EXPECT_EQ(Bytes(decoded.bytes.begin() + static_cast<long>(block.offset),
                      decoded.bytes.begin() + static_cast<long>(block.offset + block.length)),
                tiff);
    }
  }
}

// A zTXt profile followed by an eXIf chunk gives two blocks in file order, not ordered by chunk
// kind.
TEST(LocateExifPng, EveryExifChunkIsFoundInChunkOrder) {
  const Bytes tiff = tiffOf(false);
  const Bytes file =
      testing::pngFile({testing::rawProfileChunk(testing::RawChunk::CompressedText, tiff),
                        testing::pngChunk("eXIf", tiff)});
  const ExifLocation location = testing::locate(file).location;
  ASSERT_EQ(location.status, LocateStatus::Found);
  ASSERT_EQ(location.blocks.size(), 2u);
  EXPECT_EQ(location.blocks[0].piece, ExifPiece::PngTextProfile);
  EXPECT_EQ(location.blocks[1].piece, ExifPiece::PngExifChunk);
}

// A tEXt chunk with another keyword, and an APP1 raw profile holding XMP, must both be ignored.
// The 13 bytes are "Comment" (7) plus the zero separator (1) plus "Hello" (5).
TEST(LocateExifPng, OtherTextChunksAndOtherApp1ProfilesAreNoExif) {
  const Bytes xmp = testing::bytesOf("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>");
  const Bytes file = testing::pngFile(
      {testing::pngChunk("tEXt", testing::bytesOf(std::string("Comment\0Hello", 13))),
       testing::rawProfileChunk(testing::RawChunk::Text, xmp, "Raw profile type APP1")});
  const ExifLocation location = testing::locate(file).location;
  EXPECT_EQ(location.kind, ContainerKind::Png);
  EXPECT_EQ(location.status, LocateStatus::NoExif);
}

TEST(LocateExifPng, AChunkWhoseCrcDoesNotMatchIsReadableButNotWritable) {
  const Bytes tiff = tiffOf(false);
  for (const Bytes& chunk :
       {testing::pngChunk("eXIf", tiff), testing::rawProfileChunk(testing::RawChunk::Text, tiff)}) {
    Bytes broken = chunk;
    // The last byte of a chunk is the last of its four CRC bytes, so the data stays readable and
    // only the CRC check fails.
    broken.back() ^= 0x01;
    const ExifLocation location = testing::locate(testing::pngFile({broken})).location;
    ASSERT_EQ(location.status, LocateStatus::Found);
    ASSERT_EQ(location.blocks.size(), 1u);
    // A chunk whose CRC does not match is still located, but is marked as not writable.
    EXPECT_EQ(location.blocks[0].writeMode, WriteMode::NotWritable);
    ASSERT_TRUE(location.blocks[0].pngChunk);
    EXPECT_FALSE(location.blocks[0].pngChunk->crcValid);
  }
}

// Runs the locator through the file-system entry point, patches the date the way a writer would,
// and locates again.
TEST(LocateExifPng, ADatePatchedInPlaceWithItsNewCrcLeavesTheChunkValid) {
  const Bytes tiff = tiffOf(true);
  const Bytes original = testing::pngFile({testing::pngChunk("eXIf", tiff)});
  platform::MemoryFileSystem fs;
  fs.addFile("/p/a.png", original);
  const ExifLocation before = locateExif(fs, "/p/a.png");
  ASSERT_EQ(before.status, LocateStatus::Found);
  // Refers into `before`, which lives to the end of the test.
  const TiffBlock& block = before.blocks[0];
  const PngChunkRef& chunk = *block.pngChunk;

  // Patch the original date text inside the chunk and the chunk's CRC, as a writer would.
  const std::size_t dateAt =
      static_cast<std::size_t>(block.offset) + testing::find(tiff, "2004:01:02 03:04:05");
  // Same length as the old text, 19 characters, so no offset in the file moves.
  const Bytes newDate = testing::bytesOf("2024:12:31 23:59:59");
  // The PNG CRC covers the type and the data. This skips the 4-byte length and stops where the CRC
  // begins.
  Bytes typeAndData(original.begin() + static_cast<long>(chunk.offset + 4),
                    original.begin() + static_cast<long>(chunk.crcOffset()));
  // The index into `typeAndData` is `dateAt` minus the chunk start and the 4 length bytes. For
  // example, a chunk at 33 with the date at 100 gives index 63.
  std::copy(newDate.begin(), newDate.end(),
            typeAndData.begin() + static_cast<long>(dateAt - chunk.offset - 4));
  // Each patch names its offset, the bytes it expects to replace, and the new bytes. The second
  // patch rewrites the CRC as four big-endian bytes.
  const std::vector<platform::BytePatch> patches = {
      {dateAt, testing::bytesOf("2004:01:02 03:04:05"), newDate},
      {chunk.crcOffset(),
       Bytes(original.begin() + static_cast<long>(chunk.crcOffset()),
             original.begin() + static_cast<long>(chunk.crcOffset() + 4)),
       testing::be32(pngCrc(typeAndData))}};
  ASSERT_TRUE(fs.patchFile("/p/a.png", patches));

  const ExifLocation after = locateExif(fs, "/p/a.png");
  ASSERT_EQ(after.status, LocateStatus::Found);
  // With the recomputed CRC, the chunk is valid again and writable in place.
  EXPECT_EQ(after.blocks[0].writeMode, WriteMode::InPlaceWithCrc);
  EXPECT_TRUE(after.blocks[0].pngChunk->crcValid);
  EXPECT_NE(testing::find(fs.content("/p/a.png"), "2024:12:31 23:59:59"), std::string::npos);
}

// A box with size 0 runs to the end of its parent. The test shows this for the file's last box and
// for a box inside CR3's `moov`.
TEST(LocateExifBoxes, ABoxOfSizeZeroReachesToTheEndOfItsParent) {
  // `meta` last in the file, with size 0; its item in `idat`, so no offset depends on where.
  HeifLayout layout;
  // With the item stored in `idat` inside `meta`, moving `meta` does not invalidate any item
  // offset.
  layout.construction = 1;
  const Bytes tiff = tiffOf(false);
  const Bytes built = testing::heifFile(tiff, layout).bytes;
  const std::size_t meta = testing::boxAt(built, "meta");
  const std::size_t mdat = testing::boxAt(built, "mdat");
  // The bytes from `meta` to `mdat` form the meta box. They are moved behind `mdat`, so `meta`
  // becomes the file's last box.
  Bytes metaLast = testing::concat(
      {Bytes(built.begin(), built.begin() + static_cast<long>(meta)),
       Bytes(built.begin() + static_cast<long>(mdat), built.end()),
       Bytes(built.begin() + static_cast<long>(meta), built.begin() + static_cast<long>(mdat))});
  // Setting `meta`'s size field to zero means its extent must come from the end of the file.
  metaLast = testing::patched(metaLast, testing::boxAt(metaLast, "meta"), testing::be32(0));

  // Canon's box with size 0 inside `moov`: the boxes behind it become its children.
  Bytes cr3 = testing::cr3File({tiff, tiff, std::nullopt, std::nullopt});
  // Zeroes the size of the first `uuid` box in the CR3 file.
  cr3 = testing::patched(cr3, testing::boxAt(cr3, "uuid"), testing::be32(0));

  for (const Bytes& file : {metaLast, cr3}) {
    const ExifLocation location = testing::locate(file).location;
    ASSERT_EQ(location.status, LocateStatus::Found);
    // Every block found in both files must still cut out exactly the TIFF structure.
    for (const TiffBlock& block : location.blocks) {
      EXPECT_EQ(testing::blockBytes(file, block), tiff);
    }
  }
}

// A `meta` box nested under a thousand `skip` boxes is not the file's `meta`. The walk must find
// no EXIF data, and must not descend to learn that.
TEST(LocateExifBoxes, NestingIsFollowedOnlyWhereTheExifDataLies) {
  // `meta` a thousand boxes deep is no `meta` of the file; the walk reads the outermost header.
  Bytes nested = testing::heifFile(tiffOf(false)).bytes;
  const Bytes ftypBox = testing::ftyp("heic", {"mif1", "heic", "miaf"});
  // Removes the builder's leading ftyp box by its size, so the remaining boxes can be wrapped and
  // the ftyp put back in front.
  nested.erase(nested.begin(), nested.begin() + static_cast<long>(ftypBox.size()));
  for (int level = 0; level < 1000; ++level) nested = testing::box("skip", nested);
  const testing::Located located = testing::locate(testing::concat({ftypBox, nested}));
  EXPECT_EQ(located.location.status, LocateStatus::NoExif);
  // Reading less than 512 bytes shows the nested boxes were skipped, not walked.
  EXPECT_LT(located.bytesRead, 512u);
}

// Files whose image data is many times larger than their metadata.
struct LargeCase {
  const char* name;
  std::function<Bytes(const Bytes& tiff)> make;
};

// 8 << 20 is 8,388,608 bytes (8 MiB) of image data per file.
constexpr std::size_t kImageBytes = 8u << 20;

// Each file is over 8 MiB, yet the locator may read under 4096 bytes in under 24 reads. Any scan
// of image data would exceed this.
TEST(LocateExifCost, OnlyHeadersAndTheBytesCheckedAreRead) {
  const LargeCase cases[] = {
      {"HEIC, item before the image",
       [](const Bytes& tiff) {
         HeifLayout layout;
         layout.mdatBytes = kImageBytes;
         return testing::heifFile(tiff, layout).bytes;
       }},
      {"HEIC, item behind the image",
       [](const Bytes& tiff) {
         HeifLayout layout;
         layout.mdatBytes = kImageBytes;
         layout.exifBehindImage = true;
         return testing::heifFile(tiff, layout).bytes;
       }},
      {"CR3",
       [](const Bytes& tiff) {
         return testing::cr3File({tiff, tiff, tiff, tiff}, kImageBytes);
       }},
      {"WebP",
       [](const Bytes& tiff) {
         return testing::webpFile(tiff, testing::WebPExif::Plain, kImageBytes);
       }},
      {"PNG",
       [](const Bytes& tiff) {
         return testing::pngFile({testing::pngChunk("eXIf", tiff)}, kImageBytes);
       }},
      {"TIFF",
       [](const Bytes& tiff) {
         // Padding with 0x42 after the structure stands in for image data; `resize` only appends,
         // since the TIFF is much shorter.
         Bytes file = tiff;
         file.resize(kImageBytes, 0x42);
         return file;
       }},
      {"RAF", [](const Bytes&) { return testing::rafFile(testing::exifJpeg(), kImageBytes); }},
  };
  const Bytes tiff = tiffOf(false);
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.make(tiff);
    const testing::Located located = testing::locate(file);
    // RAF yields ScanAsJpeg; every other case yields Found.
    EXPECT_TRUE(located.location.status == LocateStatus::Found ||
                located.location.status == LocateStatus::ScanAsJpeg);
    EXPECT_LT(located.bytesRead, 4096u);
    EXPECT_LT(located.reads, 24);
  }
}

}  // namespace
}  // namespace tavik::media
