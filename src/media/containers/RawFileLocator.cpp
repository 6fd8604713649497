// Files that are a TIFF structure from their first byte (TIFF, the raw files built on it, ORF
// and RW2 with their own magic numbers), and Fujifilm's RAF, whose EXIF data lies in the JPEG
// preview its header points to.
#include <vector>

#include "bytes/ByteReader.h"
#include "media/containers/ContainerLocators.h"
#include "media/jpeg/JpegMarkers.h"

namespace tavik::media {
namespace {

// RAF header: "FUJIFILMCCD-RAW ", format and camera fields, then the preview's offset and
// length, both 32-bit big-endian.
constexpr std::uint64_t kRafPreviewOffsetField = 84;
constexpr std::uint64_t kRafPreviewLengthField = 88;
constexpr std::uint64_t kRafHeaderBytes = 92;
constexpr std::uint64_t kJpegStartBytes = 2;

}  // namespace

ExifLocation locateTiffFile(ContainerFile& file, ContainerKind kind) {
  std::vector<std::uint8_t> bytes;
  if (!file.read(0, kTiffHeaderBytes, bytes)) return file.failure(kind);
  const std::optional<TiffHeader> header = readTiffHeader(bytes);
  if (!header) return file.failure(kind, LocateStatus::BadTiffHeader, 0);
  TiffBlock block;
  block.piece = ExifPiece::WholeFile;
  block.offset = 0;
  block.length = file.size();
  block.header = *header;
  ExifLocation location = locationWith(kind, LocateStatus::Found);
  location.blocks.push_back(block);
  return location;
}

ExifLocation locateRafPreview(ContainerFile& file) {
  constexpr ContainerKind kind = ContainerKind::Raf;
  std::vector<std::uint8_t> bytes;
  if (!file.read(0, kRafHeaderBytes, bytes)) return file.failure(kind);
  bytes::ByteReader r(bytes);
  const EmbeddedJpeg preview{r.u32(kRafPreviewOffsetField), r.u32(kRafPreviewLengthField)};
  if (preview.length < kJpegStartBytes ||
      !bytes::fits(file.size(), preview.offset, preview.length)) {
    return file.failure(kind, LocateStatus::BadJpegPreview, kRafPreviewOffsetField);
  }
  if (!file.read(preview.offset, kJpegStartBytes, bytes)) return file.failure(kind);
  if (bytes[0] != jpeg::kPrefix || bytes[1] != jpeg::kSoi) {
    return file.failure(kind, LocateStatus::BadJpegPreview, preview.offset);
  }
  ExifLocation location = locationWith(kind, LocateStatus::ScanAsJpeg);
  location.jpeg = preview;
  return location;
}

}  // namespace tavik::media
