// The EXIF data of PNG files: the `eXIf` chunk holds the TIFF structure as it is; older writers
// put it in hex into a text chunk with a raw profile keyword. Every chunk header is read up to
// `IEND`, as text chunks may follow the image data, but only the data of the EXIF chunks and of
// the first XMP chunk.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"
#include "media/containers/ContainerLocators.h"

namespace tavik::media {
namespace {

// PNG keywords have 1 to 79 characters and end with a zero byte.
constexpr std::uint64_t kKeywordField = 80;

struct TextChunk {
  std::uint32_t code;
  PngChunkType type;
};

constexpr TextChunk kTextChunks[] = {
    {fourCc("tEXt"), PngChunkType::Text},
    {fourCc("zTXt"), PngChunkType::CompressedText},
    {fourCc("iTXt"), PngChunkType::InternationalText},
};

// The keyword that begins a text chunk's data; empty without its terminating zero.
std::string keywordOf(std::span<const std::uint8_t> data) {
  const auto zero = std::ranges::find(data, 0);
  if (zero == data.end()) return {};
  return {data.begin(), zero};
}

// Reads the whole chunk at `at` (length field to CRC) and tells whether its CRC matches.
bool readChunk(ContainerFile& file, std::uint64_t at, std::uint32_t dataLength,
               std::vector<std::uint8_t>& chunk, bool& crcValid) {
  if (!file.read(at, kPngChunkOverhead + dataLength, chunk)) return false;
  bytes::ByteReader r(chunk);
  const std::uint32_t stored = r.u32(kPngChunkHeader + dataLength);
  constexpr std::uint64_t kTypeAt = 4;  // the CRC covers type and data
  crcValid = pngCrc(r.bytes(kTypeAt, kPngChunkHeader - kTypeAt + dataLength)) == stored;
  return true;
}

PngChunkRef chunkRef(PngChunkType type, std::uint64_t at, std::uint32_t dataLength, bool crcValid) {
  PngChunkRef ref;
  ref.type = type;
  ref.offset = at;
  ref.dataLength = dataLength;
  ref.crcValid = crcValid;
  return ref;
}

// The `eXIf` chunk at `at`: the TIFF structure is its data.
bool exifChunkBlock(ContainerFile& file, std::uint64_t at, std::uint32_t dataLength,
                    std::vector<TiffBlock>& blocks) {
  if (dataLength > kMaxExifBytes) return file.fail(LocateStatus::TooLarge, at);
  std::vector<std::uint8_t> chunk;
  bool crcValid = false;
  TiffBlock block;
  if (!readChunk(file, at, dataLength, chunk, crcValid) ||
      !locateTiffBlock(file, at + kPngChunkHeader, at + kPngChunkHeader + dataLength, block)) {
    return false;
  }
  block.piece = ExifPiece::PngExifChunk;
  block.writeMode = crcValid ? WriteMode::InPlaceWithCrc : WriteMode::NotWritable;
  block.pngChunk = chunkRef(PngChunkType::Exif, at, dataLength, crcValid);
  blocks.push_back(block);
  return true;
}

// The text chunk at `at` whose keyword names a raw profile: a block when it holds EXIF data.
bool profileChunkBlock(ContainerFile& file, std::uint64_t at, std::uint32_t dataLength,
                       PngChunkType type, std::vector<TiffBlock>& blocks) {
  if (dataLength > kMaxProfileTextBytes) return file.fail(LocateStatus::TooLarge, at);
  std::vector<std::uint8_t> chunk;
  bool crcValid = false;
  if (!readChunk(file, at, dataLength, chunk, crcValid)) return false;
  const RawProfile profile = decodeRawProfileChunk(chunk);
  if (profile.status == RawProfileStatus::TooLarge) return file.fail(LocateStatus::TooLarge, at);
  if (profile.status != RawProfileStatus::Decoded) {
    return file.fail(LocateStatus::BadProfileText, at);
  }
  const auto tiff = std::span(profile.bytes).subspan(profile.tiffOffset());
  const std::optional<TiffHeader> header = readTiffHeader(tiff);
  if (!header || header->magic != TiffMagic::Standard) {
    // An APP1 profile may hold other APP1 data than EXIF.
    if (profile.layout.keyword == kRawProfileApp1Keyword) return true;
    return file.fail(LocateStatus::BadTiffHeader, at);
  }
  TiffBlock block;
  block.piece = ExifPiece::PngTextProfile;
  block.storage = BlockStorage::EncodedInChunk;
  block.offset = profile.tiffOffset();
  block.length = tiff.size();
  block.header = *header;
  // Hex digits stored as they are take a new date digit for digit; compressed ones only by
  // writing the chunk anew.
  const bool compressed = profile.layout.compression != PngTextCompression::None;
  block.writeMode = !crcValid    ? WriteMode::NotWritable
                    : compressed ? WriteMode::RewriteChunk
                                 : WriteMode::InPlaceWithCrc;
  block.pngChunk = chunkRef(type, at, dataLength, crcValid);
  block.pngChunk->compression = profile.layout.compression;
  blocks.push_back(block);
  return true;
}

// The `iTXt` chunk at `at` with the XMP keyword: the packet's range when its text is stored
// uncompressed. The chunk is read whole for its CRC. A packet that is not taken leaves the walk
// going; only a failing read ends it.
bool xmpChunk(ContainerFile& file, std::uint64_t at, std::uint32_t dataLength,
              std::optional<XmpRange>& xmp) {
  if (dataLength > kMaxXmpBytes) return true;
  std::vector<std::uint8_t> chunk;
  bool crcValid = false;
  if (!readChunk(file, at, dataLength, chunk, crcValid)) return false;
  const std::optional<std::size_t> text =
      pngXmpTextOffset(bytes::ByteReader(chunk).upTo(kPngChunkHeader, dataLength));
  if (!text || *text >= dataLength) return true;
  xmp = XmpRange{at + kPngChunkHeader + *text, dataLength - *text,
                 chunkRef(PngChunkType::InternationalText, at, dataLength, crcValid)};
  return true;
}

// What the walk has found so far.
struct Findings {
  std::vector<TiffBlock> blocks;
  std::optional<XmpRange> xmp;
  bool xmpChunkSeen = false;  // only the first XMP chunk counts, whether it is taken or not
};

// The text chunk at `at`: an EXIF block or the XMP packet, told by its keyword. Only the keyword
// is read of other text chunks.
bool textChunk(ContainerFile& file, std::uint64_t at, std::uint32_t dataLength, PngChunkType type,
               Findings& found) {
  std::vector<std::uint8_t> field;
  if (!file.read(at + kPngChunkHeader, std::min<std::uint64_t>(dataLength, kKeywordField), field)) {
    return false;
  }
  const std::string keyword = keywordOf(field);
  if (keyword == kRawProfileExifKeyword || keyword == kRawProfileApp1Keyword) {
    return profileChunkBlock(file, at, dataLength, type, found.blocks);
  }
  if (keyword == kPngXmpKeyword && type == PngChunkType::InternationalText && !found.xmpChunkSeen) {
    found.xmpChunkSeen = true;
    return xmpChunk(file, at, dataLength, found.xmp);
  }
  return true;
}

}  // namespace

ExifLocation locateInPng(ContainerFile& file) {
  constexpr ContainerKind kind = ContainerKind::Png;
  Findings found;
  std::vector<std::uint8_t> bytes;
  // A file that ends behind a whole chunk without `IEND` is taken as it is.
  for (std::uint64_t at = kPngSignature.size(); at < file.size();) {
    if (!file.countHeader(at, kMaxChunks) || !file.read(at, kPngChunkHeader, bytes)) {
      return file.failure(kind);
    }
    bytes::ByteReader r(bytes);
    const std::uint32_t dataLength = r.u32(0);
    const std::uint32_t type = r.u32(4);
    if (dataLength > kPngMaxChunkData) return file.failure(kind, LocateStatus::BadSize, at);
    const std::uint64_t end = at + kPngChunkOverhead + dataLength;
    if (end > file.size()) return file.failure(kind, LocateStatus::Truncated, at);
    if (type == fourCc("IEND")) break;
    const auto text = std::ranges::find(kTextChunks, type, &TextChunk::code);
    if (type == fourCc("eXIf") && !exifChunkBlock(file, at, dataLength, found.blocks)) {
      return file.failure(kind);
    }
    if (text != std::end(kTextChunks) && !textChunk(file, at, dataLength, text->type, found)) {
      return file.failure(kind);
    }
    at = end;
  }
  ExifLocation location =
      locationWith(kind, found.blocks.empty() ? LocateStatus::NoExif : LocateStatus::Found);
  location.blocks = std::move(found.blocks);
  if (location.status == LocateStatus::Found) location.xmp = found.xmp;
  return location;
}

}  // namespace tavik::media
