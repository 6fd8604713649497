// Where the EXIF data of a photo lies inside its container: the TIFF structures found, each
// labelled with the piece of the container that holds it and how a date change is written
// there, or the JPEG stream whose APP1 section holds it; the XMP packet beside them; and, when
// nothing was found, why.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/containers/ContainerKind.h"
#include "media/containers/PngChunks.h"
#include "media/tiff/TiffHeader.h"

namespace tavik::media {

enum class LocateStatus {
  Found,             // `blocks` holds the TIFF structures found
  ScanAsJpeg,        // `jpeg` says where a JPEG stream begins; its APP1 section holds the EXIF data
  NoExif,            // the container is sound as far as read and carries no EXIF data
  UnknownContainer,  // the first bytes name no container handled here
  ReadFailed,        // the file could not be opened, sized or read
  Truncated,         // a header, box, chunk or the EXIF data runs past the end of the file
  BadSize,           // a size below its own header, past its parent or above the format's maximum
  TooManyBoxes,      // more than kMaxBoxesRead boxes or kMaxChunks chunks on the way
  TooLarge,          // what must be held in memory exceeds kMaxItemBoxBytes or kMaxExifBytes
  MissingItemData,   // HEIF: the EXIF item has no location, no extent, or its `idat` is missing
  ExtentOutsideFile,  // HEIF: an extent of the EXIF item reaches past the file or its `idat`
  SplitExif,          // HEIF: the EXIF item lies in extents that do not adjoin, or in more
                      // than kMaxItemExtents
  Unsupported,        // a layout not handled: BigTIFF; HEIF item location version above 2, field
                      // sizes other than 0, 4 and 8, data in another file or built from other items
  BadExifOffset,      // HEIF: the EXIF item's offset to the TIFF header points outside the item
  BadTiffHeader,      // the EXIF data located does not begin with a TIFF header
  BadJpegPreview,     // RAF: the preview does not lie in the file or does not begin with FF D8
  BadProfileText,     // PNG: a raw profile text chunk that does not decode
};

// The piece of the container that holds a TIFF structure.
enum class ExifPiece {
  WholeFile,       // TIFF and raw files: the file is the TIFF structure
  HeifExifItem,    // the `Exif` item of a HEIF, HEIC or AVIF file, in `mdat` or `idat`
  Cr3Ifd0,         // CR3 `CMT1`: the first directory
  Cr3ExifIfd,      // CR3 `CMT2`: the EXIF directory
  Cr3MakerNote,    // CR3 `CMT3`: Canon's maker note
  Cr3Gps,          // CR3 `CMT4`: the GPS directory
  WebPExifChunk,   // the WebP `EXIF` chunk
  PngExifChunk,    // the PNG `eXIf` chunk
  PngTextProfile,  // a PNG `tEXt`, `zTXt` or `iTXt` chunk with a raw EXIF profile in hex
};

// How a change of the dates reaches the file.
enum class WriteMode {
  InPlace,  // the date texts are patched where they lie
  // The same, and the chunk's CRC is computed anew and patched at its offset. In an uncompressed
  // raw profile the date texts lie as hex digits, which are patched where they lie
  // (rawProfileDigitEdits).
  InPlaceWithCrc,
  RewriteChunk,  // a compressed chunk: encoded anew (encodeRawProfileChunk), the file replaced
  NotWritable,   // readable only: the chunk's CRC does not match its bytes
};

// Where the bytes of a TIFF block are.
enum class BlockStorage {
  InFile,         // `offset` and `length` are a range of the file
  EncodedInChunk  // `offset` and `length` are a range of the profile bytes that
                  // decodeRawProfileChunk yields from the PNG chunk
};

// A PNG chunk that holds EXIF data or the XMP packet.
struct PngChunkRef {
  PngChunkType type = PngChunkType::Exif;
  PngTextCompression compression = PngTextCompression::None;
  std::uint64_t offset = 0;      // file offset of the chunk's length field
  std::uint32_t dataLength = 0;  // the bytes between type and CRC
  bool crcValid = false;

  std::uint64_t dataOffset() const { return offset + 8; }
  std::uint64_t crcOffset() const { return offset + 8 + dataLength; }
  // The whole chunk: length field, type, data and CRC.
  std::uint64_t size() const { return std::uint64_t{dataLength} + kPngChunkOverhead; }
};

// One TIFF structure: header, directories and their values; offsets inside it count from the
// header's first byte.
struct TiffBlock {
  ExifPiece piece = ExifPiece::WholeFile;
  BlockStorage storage = BlockStorage::InFile;
  std::uint64_t offset = 0;  // of the header's first byte ("II" or "MM")
  std::uint64_t length = 0;  // header included, to the end of the piece that holds it
  TiffHeader header;         // byte order and magic number as read
  WriteMode writeMode = WriteMode::InPlace;
  std::uint32_t itemId = 0;             // HeifExifItem: the item's ID
  std::optional<PngChunkRef> pngChunk;  // the PNG pieces: the chunk that holds the block
};

// A JPEG stream inside the file (the file itself for a JPEG file).
struct EmbeddedJpeg {
  std::uint64_t offset = 0;  // of its FF D8
  std::uint64_t length = 0;
};

// Choices made on the way that a caller may want to show.
enum class LocateNote {
  FirstOfSeveralExifItems,  // HEIF: more than one `Exif` item; the first in `iinf` order was taken
  ContiguousExtentsJoined,  // HEIF: the EXIF item's extents follow each other and were taken as one
};

// The XMP packet as one range of the file: the HEIF item of content type application/rdf+xml,
// the WebP `XMP ` chunk, or the text of an uncompressed PNG `iTXt` chunk with keyword
// kPngXmpKeyword.
struct XmpRange {
  std::uint64_t offset = 0;             // file offset of the packet's first byte
  std::uint64_t length = 0;             // never 0
  std::optional<PngChunkRef> pngChunk;  // PNG: the chunk, whose CRC a change must follow
};

struct ExifLocation {
  ContainerKind kind = ContainerKind::Unknown;
  LocateStatus status = LocateStatus::UnknownContainer;
  // Found: the TIFF structures in the order the container holds them (CR3: CMT1 to CMT4; PNG:
  // chunk order). Empty with any other status.
  std::vector<TiffBlock> blocks;
  std::optional<EmbeddedJpeg> jpeg;  // ScanAsJpeg
  // Found: the XMP packet, when the container holds one where it can be patched in place. A
  // packet that cannot be placed (compressed, split, reaching outside the file) is left out and
  // changes nothing else.
  std::optional<XmpRange> xmp;
  std::vector<LocateNote> notes;
  // A failure: the file offset of the header, box, chunk or field at fault (at most the file's
  // size).
  std::uint64_t failureOffset = 0;
};

}  // namespace tavik::media
