// PNG chunks that carry EXIF data: `eXIf` (the TIFF structure as it is) and the text chunks
// whose "Raw profile type exif" (or "... APP1") text holds the EXIF bytes in hex; and the `iTXt`
// chunk that carries the XMP packet. The CRC every chunk ends with, and the decoding and encoding
// of those text chunks, so that a changed profile can be written back in the layout it was found
// in.
//
// A chunk as it lies in the file: a 4-byte big-endian data length, the 4-character type, the
// data, and the CRC-32 of type and data. Raw profile text: "\n", the profile name, "\n", the
// byte count in decimal right-aligned in a field of spaces, "\n", then the bytes as hex digits
// in lines of equal width, then a line end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::media {

inline constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                              0x0D, 0x0A, 0x1A, 0x0A};
// A chunk's length field and type, in front of its data.
inline constexpr std::size_t kPngChunkHeader = 8;
// A chunk's length field, type and CRC.
inline constexpr std::size_t kPngChunkOverhead = 12;
// The largest data length a chunk may state.
inline constexpr std::uint32_t kPngMaxChunkData = 0x7FFF'FFFF;

enum class PngChunkType {
  Exif,               // eXIf
  Text,               // tEXt
  CompressedText,     // zTXt
  InternationalText,  // iTXt
};

enum class PngTextCompression { None, Zlib };

// The four characters of the chunk type in the file.
std::string_view pngChunkTypeName(PngChunkType type);

// The CRC-32 of `bytes`, continuing from `crc` (0 to start), as zlib and PNG compute it. A
// chunk's CRC covers its type and data.
std::uint32_t pngCrc(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
// A whole chunk: length, `type` (four characters), `data`, CRC. `data` must not exceed
// kPngMaxChunkData bytes.
std::vector<std::uint8_t> makePngChunk(std::string_view type, std::span<const std::uint8_t> data);

// The keywords of the text chunks that carry EXIF bytes.
inline constexpr std::string_view kRawProfileExifKeyword = "Raw profile type exif";
inline constexpr std::string_view kRawProfileApp1Keyword = "Raw profile type APP1";

// The keyword of the `iTXt` chunk that holds the XMP packet.
inline constexpr std::string_view kPngXmpKeyword = "XML:com.adobe.xmp";

// Where the text begins in `data`, the data of an `iTXt` chunk with keyword kPngXmpKeyword that
// is stored uncompressed: behind the keyword, the compression flag and method, the language tag
// and the translated keyword. Nullopt for another keyword, a compressed text, or a field
// without its terminating zero.
std::optional<std::size_t> pngXmpTextOffset(std::span<const std::uint8_t> data);

// How a raw profile chunk was written: everything encodeRawProfileChunk needs to write a changed
// profile the same way.
struct RawProfileLayout {
  PngChunkType type = PngChunkType::Text;  // Text, CompressedText or InternationalText
  PngTextCompression compression = PngTextCompression::None;  // always Zlib for CompressedText
  std::string keyword;
  std::string language;           // iTXt only
  std::string translatedKeyword;  // iTXt only
  std::string profileName;        // the first line of the text: "exif", "APP1"
  std::size_t lengthWidth = 8;    // characters of the byte-count field, its leading spaces included
  std::size_t hexPerLine = 72;    // hex digits on each line but the last; 0: all on one line
  bool upperCaseHex = false;
  std::string trailing = "\n";  // what follows the last hex digit (line ends only)

  friend bool operator==(const RawProfileLayout&, const RawProfileLayout&) = default;
};

enum class RawProfileStatus {
  Decoded,
  NotRawProfile,  // another chunk type, or a text chunk with another keyword
  Malformed,      // the chunk or its text does not have the layout above
  BadHex,         // fewer hex digits than the byte count says, or other characters among them
  InflateFailed,  // the compressed text is no valid zlib stream
  TooLarge,       // the text or the byte count exceeds kMaxProfileTextBytes or kMaxExifBytes
};

// Hex digits of a profile that follow each other in an uncompressed chunk.
struct HexDigitRun {
  std::size_t firstDigit = 0;   // the number of digits before the run in the whole text
  std::size_t chunkOffset = 0;  // where its first digit lies, from the chunk's first byte
  std::size_t count = 0;
};

struct RawProfile {
  RawProfileStatus status = RawProfileStatus::NotRawProfile;
  RawProfileLayout layout;
  // The profile bytes: the EXIF data, with or without "Exif\0\0" in front of the TIFF header.
  std::vector<std::uint8_t> bytes;
  // Where the hex digits lie in an uncompressed chunk, in text order; empty for a compressed one.
  std::vector<HexDigitRun> digitRuns;

  // Where the TIFF header begins in `bytes`: 6 behind "Exif\0\0", else 0.
  std::size_t tiffOffset() const;
};

// Decodes a whole raw profile chunk as it lies in the file (length, type, data, CRC; the CRC is
// not checked here). Decoded only when the type, keyword, compression and text all fit.
RawProfile decodeRawProfileChunk(std::span<const std::uint8_t> chunk);

// A run of bytes of a chunk to change, counted from the chunk's first byte (its length field).
struct ChunkEdit {
  std::size_t offset = 0;
  std::vector<std::uint8_t> expected;  // the bytes there now
  std::vector<std::uint8_t> replacement;
};

// The edits that write `profile` into the uncompressed raw profile chunk `chunk` digit for digit
// where its hex digits lie, so that the chunk keeps its length, its line breaks and every other
// byte: only the digits of changed bytes differ, written in the letter case of the text's
// letters (RawProfileLayout::upperCaseHex). The CRC is left to the caller.
// Nullopt when the chunk does not decode, is compressed, or `profile` has another byte count.
std::optional<std::vector<ChunkEdit>> rawProfileDigitEdits(std::span<const std::uint8_t> chunk,
                                                           std::span<const std::uint8_t> profile);

// A whole new chunk (length, type, data, CRC) carrying `profile` in `layout`; empty when zlib
// cannot get the memory to compress it. Compressed text is deflated anew, so its bytes may differ
// from the chunk read; an uncompressed chunk in the usual layout (lines of one width, line ends
// only between them), re-encoded with the profile it was decoded to, comes out byte for byte as
// it was.
std::vector<std::uint8_t> encodeRawProfileChunk(const RawProfileLayout& layout,
                                                std::span<const std::uint8_t> profile);

}  // namespace tavik::media
