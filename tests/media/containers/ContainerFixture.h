// Test files made in code: a given TIFF structure wrapped in the smallest container of each kind
// the container layer reads (HEIF/AVIF items, CR3 `CMTn` boxes, WebP and PNG chunks, RAF), with
// knobs for the layouts writers differ in and for the faults the layer must survive. Built
// without the layer's own code: CRCs, zlib streams and hex texts are made here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik::testing {

using Bytes = std::vector<std::uint8_t>;

// ISO boxes: 32-bit size (or the 64-bit form), type, payload.
enum class BoxSize { Short, Large };
Bytes box(const std::string& type, const Bytes& payload, BoxSize size = BoxSize::Short);
Bytes fullBox(const std::string& type, std::uint8_t version, const Bytes& payload);
Bytes uuidBox(const Bytes& id, const Bytes& payload);
Bytes ftyp(const std::string& major, const std::vector<std::string>& compatible);
Bytes concat(const std::vector<Bytes>& parts);

// How the EXIF item's bytes begin.
enum class ExifItemHeader {
  OffsetPastPrefix,  // offset 6, "Exif\0\0", TIFF header (what phones write)
  NoPrefix,          // offset 0, TIFF header
  PrefixAtOffset0,   // offset 0, "Exif\0\0", TIFF header
};

// How the EXIF item is cut into extents.
enum class ItemExtents { One, TwoAdjoining, TwoApart };

struct HeifLayout {
  std::string brand = "heic";
  std::uint8_t ilocVersion = 1;   // 0 to 2 are valid
  std::uint8_t construction = 0;  // 0: in the file, 1: in `idat`
  std::uint8_t fieldSize = 4;     // iloc offset and length sizes: 4 or 8
  std::uint16_t dataReferenceIndex = 0;
  std::uint8_t infeVersion = 2;  // 2 or 3
  ExifItemHeader itemHeader = ExifItemHeader::OffsetPastPrefix;
  std::optional<std::uint32_t> statedTiffOffset;  // in place of the real offset field
  ItemExtents extents = ItemExtents::One;
  std::int64_t extentLengthDelta = 0;  // added to the last extent's length
  bool exifBehindImage = false;        // the item behind the image data, at the file's end
  std::size_t mdatBytes = 64;          // image data bytes
  int exifItems = 1;                   // further ones hold a copy of `tiff`, placed after
  bool withIloc = true;
  bool metaLargeSize = false;  // `meta` with a 64-bit size
  // The `mime` item's data: without it the item has no content type and no location; with it,
  // `xmpContentType` and one extent at the end of `mdat` (behind the image data) or of `idat`.
  std::optional<Bytes> xmpPacket;
  std::string xmpContentType = "application/rdf+xml";
};

struct BuiltFile {
  Bytes bytes;
  std::size_t tiffOffset = 0;  // where the TIFF structure was put
  std::uint32_t exifItemId = 0;
  std::size_t xmpOffset = 0;  // where the XMP packet was put
};

// An image file of the HEIF family (brand `layout.brand`) with `tiff` as its EXIF item.
BuiltFile heifFile(const Bytes& tiff, const HeifLayout& layout = {});

// A CR3 file: `moov` with Canon's `uuid` box holding CMT1 to CMT4 (absent ones left out), then
// `mdat` with `mdatBytes` image bytes.
Bytes cr3File(const std::vector<std::optional<Bytes>>& cmt, std::size_t mdatBytes = 64);
// Canon's metadata box identifier.
Bytes canonUuid();

// A WebP file in the extended format: VP8X, an image chunk of `imageBytes`, then the EXIF chunk
// with `tiff` (behind "Exif\0\0" when Prefixed).
enum class WebPExif { Plain, Prefixed };
Bytes webpFile(const Bytes& tiff, WebPExif exif = WebPExif::Plain, std::size_t imageBytes = 33);
// RIFF "WEBP" around the given chunks, each already with header and pad.
Bytes riffWebp(const std::vector<Bytes>& chunks);
Bytes riffChunk(const std::string& type, const Bytes& data);

// PNG: signature, IHDR, the chunks given, IDAT of `imageBytes`, IEND.
Bytes pngFile(const std::vector<Bytes>& chunks, std::size_t imageBytes = 40);
Bytes pngChunk(const std::string& type, const Bytes& data);
// The raw profile text of `profile` as ImageMagick lays it out: "\n" name "\n", the count in 8
// columns, "\n", 72 lowercase hex digits a line, "\n".
std::string rawProfileText(const Bytes& profile, const std::string& name = "exif");
Bytes zlibCompress(const std::string& text);
enum class RawChunk { Text, CompressedText, InternationalText, CompressedInternationalText };
// A text chunk with keyword "Raw profile type exif" carrying `profile` as text.
Bytes rawProfileChunk(RawChunk kind, const Bytes& profile,
                      const std::string& keyword = "Raw profile type exif");

// A RAF file: its header pointing at `jpeg` placed behind it, then `trailerBytes` of raw data.
Bytes rafFile(const Bytes& jpeg, std::size_t trailerBytes = 100);

// A copy of `tiff` whose first four bytes (byte order and magic number) are `mark`.
Bytes withMark(const Bytes& tiff, const std::string& mark);

}  // namespace tavik::testing
