// The EXIF data of PNG files: the `eXIf` chunk holds the TIFF structure as it is; older writers
// put it in hex into a text chunk with a raw profile keyword. Every chunk header is read up to
// `IEND`, as text chunks may follow the image data, but only the EXIF chunks' data.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bytes/ByteReader.h"
#include "exif/ContainerLimits.h"
#include "exif/ContainerLocators.h"

namespace tavik::exif {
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

bool hasRawExifKeyword(std::span<const std::uint8_t> data) {
  const auto zero = std::ranges::find(data, 0);
  if (zero == data.end()) return false;
  const std::string keyword(data.begin(), zero);
  return keyword == kRawProfileExifKeyword || keyword == kRawProfileApp1Keyword;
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

// The text chunk at `at`: a block when its keyword names a raw profile that holds EXIF data.
// Only the keyword is read of other text chunks.
bool textChunkBlock(ContainerFile& file, std::uint64_t at, std::uint32_t dataLength,
                    PngChunkType type, std::vector<TiffBlock>& blocks) {
  std::vector<std::uint8_t> chunk;
  if (!file.read(at + kPngChunkHeader, std::min<std::uint64_t>(dataLength, kKeywordField), chunk)) {
    return false;
  }
  if (!hasRawExifKeyword(chunk)) return true;
  if (dataLength > kMaxProfileTextBytes) return file.fail(LocateStatus::TooLarge, at);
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
  block.writeMode = crcValid ? WriteMode::RewriteChunk : WriteMode::NotWritable;
  block.pngChunk = chunkRef(type, at, dataLength, crcValid);
  block.pngChunk->compression = profile.layout.compression;
  blocks.push_back(block);
  return true;
}

}  // namespace

ExifLocation locateInPng(ContainerFile& file) {
  constexpr ContainerKind kind = ContainerKind::Png;
  std::vector<TiffBlock> blocks;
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
    if (type == fourCc("eXIf") && !exifChunkBlock(file, at, dataLength, blocks)) {
      return file.failure(kind);
    }
    if (text != std::end(kTextChunks) &&
        !textChunkBlock(file, at, dataLength, text->type, blocks)) {
      return file.failure(kind);
    }
    at = end;
  }
  ExifLocation location =
      locationWith(kind, blocks.empty() ? LocateStatus::NoExif : LocateStatus::Found);
  location.blocks = std::move(blocks);
  return location;
}

}  // namespace tavik::exif
