// The EXIF chunk of WebP files: a RIFF file of type "WEBP" whose chunks (a four-character type, a
// 32-bit little-endian size, the data, a pad byte after odd sizes) follow each other; the
// extended format (`VP8X`) may carry an `EXIF` chunk, usually behind the image data.
#include <vector>

#include "bytes/ByteReader.h"
#include "exif/ContainerLimits.h"
#include "exif/ContainerLocators.h"

namespace tavik::exif {
namespace {

constexpr std::uint64_t kRiffHeader = 12;     // "RIFF", size, "WEBP"
constexpr std::uint64_t kRiffSizeCovers = 8;  // the size counts from behind its own field
constexpr std::uint64_t kChunkHeader = 8;

// A header or chunk that reaches to `end`, past the end of the RIFF data: past the end of the
// file a file cut short, else a size that cannot be right.
LocateStatus overrun(const ContainerFile& file, std::uint64_t end) {
  return end > file.size() ? LocateStatus::Truncated : LocateStatus::BadSize;
}

}  // namespace

ExifLocation locateInWebP(ContainerFile& file) {
  constexpr ContainerKind kind = ContainerKind::WebP;
  std::vector<std::uint8_t> bytes;
  if (!file.read(0, kRiffHeader, bytes)) return file.failure(kind);
  const std::uint64_t riffEnd =
      bytes::ByteReader(bytes, bytes::ByteOrder::Little).u32(4) + kRiffSizeCovers;
  if (riffEnd < kRiffHeader) return file.failure(kind, LocateStatus::BadSize, 4);
  // A RIFF size past the end of the file is a file cut short: the chunk it cuts shows where.
  for (std::uint64_t at = kRiffHeader; at < riffEnd;) {
    if (!file.countHeader(at, kMaxChunks)) return file.failure(kind);
    if (!bytes::fits(riffEnd, at, kChunkHeader)) {
      return file.failure(kind, overrun(file, at + kChunkHeader), at);
    }
    if (!file.read(at, kChunkHeader, bytes)) return file.failure(kind);
    bytes::ByteReader r(bytes, bytes::ByteOrder::Little);
    const std::uint32_t type = bytes::ByteReader(bytes).u32(0);
    const std::uint64_t size = r.u32(4);
    const std::uint64_t data = at + kChunkHeader;
    if (!bytes::fits(riffEnd, data, size) || !bytes::fits(file.size(), data, size)) {
      return file.failure(kind, overrun(file, data + size), at);
    }
    if (type == fourCc("EXIF")) {
      ExifLocation location = locationWith(kind, LocateStatus::Found);
      TiffBlock block;
      if (!locateTiffBlock(file, data, data + size, block)) return file.failure(kind);
      block.piece = ExifPiece::WebPExifChunk;
      location.blocks.push_back(block);
      return location;
    }
    at = data + size + (size & 1);
  }
  return locationWith(kind, LocateStatus::NoExif);
}

}  // namespace tavik::exif
