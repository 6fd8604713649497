// The EXIF chunk of WebP files: a RIFF file of type "WEBP" whose chunks (a four-character type, a
// 32-bit little-endian size, the data, a pad byte after odd sizes) follow each other; the
// extended format (`VP8X`) may carry an `EXIF` chunk, usually behind the image data, and an
// `XMP ` chunk, usually behind that.
#include <optional>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLimits.h"
#include "media/containers/ContainerLocators.h"

namespace tavik::media {
namespace {

constexpr std::uint64_t kRiffHeader = 12;     // "RIFF", size, "WEBP"
constexpr std::uint64_t kRiffSizeCovers = 8;  // the size counts from behind its own field
constexpr std::uint64_t kChunkHeader = 8;

// A header or chunk that reaches to `end`, past the end of the RIFF data: past the end of the
// file a file cut short, else a size that cannot be right.
LocateStatus overrun(const ContainerFile& file, std::uint64_t end) {
  return end > file.size() ? LocateStatus::Truncated : LocateStatus::BadSize;
}

ExifLocation found(const TiffBlock& block, const std::optional<XmpRange>& xmp) {
  ExifLocation location = locationWith(ContainerKind::WebP, LocateStatus::Found);
  location.blocks.push_back(block);
  location.xmp = xmp;
  return location;
}

}  // namespace

ExifLocation locateInWebP(ContainerFile& file) {
  constexpr ContainerKind kind = ContainerKind::WebP;
  std::optional<TiffBlock> exif;
  std::optional<XmpRange> xmp;
  // Behind the EXIF chunk the walk only looks for the XMP chunk: a fault met there ends it with
  // the EXIF data found, as a walk that stopped at the EXIF chunk would have.
  const auto fault = [&] { return exif ? found(*exif, xmp) : file.failure(kind); };
  std::vector<std::uint8_t> bytes;
  if (!file.read(0, kRiffHeader, bytes)) return file.failure(kind);
  const std::uint64_t riffEnd =
      bytes::ByteReader(bytes, bytes::ByteOrder::Little).u32(4) + kRiffSizeCovers;
  if (riffEnd < kRiffHeader) return file.failure(kind, LocateStatus::BadSize, 4);
  // A RIFF size past the end of the file is a file cut short: the chunk it cuts shows where.
  for (std::uint64_t at = kRiffHeader; at < riffEnd && !(exif && xmp);) {
    if (!file.countHeader(at, kMaxChunks)) return fault();
    if (!bytes::fits(riffEnd, at, kChunkHeader)) {
      file.fail(overrun(file, at + kChunkHeader), at);
      return fault();
    }
    if (!file.read(at, kChunkHeader, bytes)) return fault();
    bytes::ByteReader r(bytes, bytes::ByteOrder::Little);
    const std::uint32_t type = bytes::ByteReader(bytes).u32(0);
    const std::uint64_t size = r.u32(4);
    const std::uint64_t data = at + kChunkHeader;
    if (!bytes::fits(riffEnd, data, size) || !bytes::fits(file.size(), data, size)) {
      file.fail(overrun(file, data + size), at);
      return fault();
    }
    if (type == fourCc("EXIF") && !exif) {
      TiffBlock block;
      if (!locateTiffBlock(file, data, data + size, block)) return file.failure(kind);
      block.piece = ExifPiece::WebPExifChunk;
      exif = block;
    }
    if (type == fourCc("XMP ") && !xmp && size > 0) xmp = XmpRange{data, size, std::nullopt};
    at = data + size + (size & 1);
  }
  return exif ? found(*exif, xmp) : locationWith(kind, LocateStatus::NoExif);
}

}  // namespace tavik::media
