// TimgData in containers other than JPEG: gathering the TIFF structures the container layer
// located into segments of the EXIF data, walking them, taking the XMP packet's place, and
// writing the patched date texts back (in place, as the hex digits of an uncompressed PNG text
// chunk, with a PNG chunk's new CRC, or by writing a PNG file anew around a re-encoded compressed
// text chunk).
#include <algorithm>

#include "media/containers/ContainerLimits.h"
#include "media/containers/ExifLocator.h"
#include "media/containers/TiffFilePieces.h"
#include "media/photo/PatchApply.h"
#include "media/photo/TimgData.h"
#include "media/tiff/IfdWalk.h"

namespace tavik::media {
namespace {

// A TIFF file's first directory where its header names none inside the file.
constexpr std::uint32_t kUsualFirstDirectory = 8;

// How one TIFF structure is walked, and the segments that hold it.
struct StructureWalk {
  bytes::ByteOrder order = bytes::ByteOrder::Little;
  std::int32_t firstDirectory = 0;
  int dirType = kMainDirectory;
  std::vector<TiffPiece> pieces;
};

struct Gathered {
  std::vector<std::uint8_t> data;
  std::vector<ExifSegment> segments;
  std::vector<StructureWalk> walks;

  // Begins a structure: the segments added next hold it.
  void begin(bytes::ByteOrder order, std::int32_t firstDirectory, int dirType) {
    walks.push_back({order, firstDirectory, dirType, {}});
  }
  // Adds `bytes`, which hold the TIFF offsets from `tiffOffset` on of the structure begun last.
  void add(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> fileOffset,
           WriteMode mode, std::size_t block, std::uint64_t tiffOffset) {
    const std::uint64_t start = data.size();
    segments.push_back({start, bytes.size(), start, fileOffset, mode, block});
    walks.back().pieces.push_back({tiffOffset, start, bytes.size()});
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
};

bool readExactly(platform::InputFile& file, std::uint64_t offset, std::uint64_t count,
                 std::vector<std::uint8_t>& bytes) {
  return file.read(offset, static_cast<std::size_t>(count), bytes) && bytes.size() == count;
}

// A TIFF file: the pieces that hold its directories and the values a walk in `mode` takes, one
// segment each.
bool gatherTiffFile(platform::InputFile& file, std::uint64_t size, const TiffBlock& block,
                    std::size_t index, BuildMode mode, Gathered& out) {
  std::uint32_t first = block.header.firstDirectoryOffset;
  if (!bytes::fits(size, first, kIfdCountBytes)) first = kUsualFirstDirectory;
  const TakesValue takes = [mode](std::uint16_t tag, int dirType) {
    return TImageInfo::takesValue(mode, tag, dirType);
  };
  const std::vector<FilePiece> pieces =
      readTiffFilePieces(file, size, block.header.order, first, takes);
  if (pieces.empty()) return false;
  out.begin(block.header.order, static_cast<std::int32_t>(first), kMainDirectory);
  // The file is the structure: a TIFF offset is a file offset.
  for (const FilePiece& piece : pieces) {
    out.add(piece.bytes, piece.offset, block.writeMode, index, piece.offset);
  }
  return true;
}

// A TIFF structure inside a PNG text chunk, as the profile decoded from it holds it.
bool gatherProfile(platform::InputFile& file, const TiffBlock& block, std::size_t index,
                   Gathered& out) {
  if (!block.pngChunk) return false;
  std::vector<std::uint8_t> chunk;
  if (!readExactly(file, block.pngChunk->offset, block.pngChunk->size(), chunk)) return false;
  const RawProfile profile = decodeRawProfileChunk(chunk);
  if (profile.status != RawProfileStatus::Decoded ||
      !bytes::fits(profile.bytes.size(), block.offset, block.length)) {
    return false;
  }
  const auto tiff =
      std::span<const std::uint8_t>(profile.bytes)
          .subspan(static_cast<std::size_t>(block.offset), static_cast<std::size_t>(block.length));
  out.begin(block.header.order, static_cast<std::int32_t>(block.header.firstDirectoryOffset),
            kMainDirectory);
  out.add(tiff, std::nullopt, block.writeMode, index, 0);
  return true;
}

bool gatherBlock(platform::InputFile& file, std::uint64_t size, const ExifLocation& location,
                 std::size_t index, BuildMode mode, Gathered& out) {
  const TiffBlock& block = location.blocks[index];
  // Canon's maker note is no directory of dates; its own tables are not read here.
  if (block.piece == ExifPiece::Cr3MakerNote) return true;
  if (block.storage == BlockStorage::EncodedInChunk) return gatherProfile(file, block, index, out);
  if (block.piece == ExifPiece::WholeFile) {
    return gatherTiffFile(file, size, block, index, mode, out);
  }
  std::vector<std::uint8_t> bytes;
  if (!readExactly(file, block.offset, std::min(block.length, kMaxExifStructureBytes), bytes)) {
    return false;
  }
  out.begin(block.header.order, static_cast<std::int32_t>(block.header.firstDirectoryOffset),
            block.piece == ExifPiece::Cr3Gps ? kGpsDirectory : kMainDirectory);
  out.add(bytes, block.offset, block.writeMode, index, 0);
  return true;
}

void putBigEndian32(std::uint32_t value, std::vector<std::uint8_t>& out) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Why a locator that neither found EXIF data nor failed to read the file found none.
MediaResult locateProblem(const ExifLocation& location) {
  switch (location.status) {
    case LocateStatus::NoExif:
    case LocateStatus::UnknownContainer:
      return mediaProblem(MediaProblem::NoExif);
    case LocateStatus::Unsupported:
      return mediaProblem(MediaProblem::Unsupported);
    default:
      return {MediaProblem::Damaged, {}, {}, location.failureOffset};
  }
}

}  // namespace

TimgData::ReadResult TimgData::readContainer(std::uint64_t size) {
  platform::InputFile& file = *m_file;
  ExifLocation location = locateExif(file, size, m_container);
  if (location.status == LocateStatus::ReadFailed) return ReadResult::CannotOpen;
  if (location.status == LocateStatus::ScanAsJpeg && location.jpeg) {
    const ReadResult result = scanJpeg(m_file, location.jpeg->offset);
    m_fromJpeg = result == ReadResult::Found;
    return result;
  }
  if (location.status != LocateStatus::Found) {
    m_outcome = locateProblem(location);
    return ReadResult::NotFound;
  }

  Gathered gathered;
  for (std::size_t i = 0; i < location.blocks.size(); ++i) {
    // A structure that cannot be read leaves the others readable.
    static_cast<void>(gatherBlock(file, size, location, i, m_buildMode, gathered));
  }
  if (gathered.segments.empty()) return ReadResult::NotFound;
  m_location = std::move(location);
  m_segments = std::move(gathered.segments);
  m_sectionCount = 1;
  m_exifSection = 1;
  tSection& data = slot(1);
  data.bytes = std::move(gathered.data);
  data.marker = 0;
  data.length = static_cast<int>(std::min<std::size_t>(data.bytes.size(), INT32_MAX));
  data.fileOffset = 0;

  m_exifInfo = std::make_unique<TImageInfo>(*this, m_buildMode,
                                            bytes::ByteReader({}, gathered.walks.front().order));
  m_exifInfo->fromTiff = true;
  for (std::size_t i = 0; i < gathered.walks.size(); ++i) {
    const StructureWalk& walk = gathered.walks[i];
    const WalkOutcome outcome =
        m_exifInfo->WalkStructure(walk.pieces, walk.order, walk.firstDirectory, walk.dirType);
    // As in a JPEG file, a value of the first directory that cannot be decoded fails the read.
    if (i == 0 && outcome == WalkOutcome::ValueRefused) {
      fail(MediaProblem::UnreadableDirectory);
      return ReadResult::NotFound;
    }
  }
  m_exifInfo->AddFocalLength35();
  // The XMP packet of a TIFF structure lies at its offset in the file's own coordinates.
  if (const auto& xmp = m_exifInfo->xmpValue; xmp && !m_xmpPlace && xmp->tiffOffset > 0) {
    for (const ExifSegment& segment : m_segments) {
      if (segment.start != xmp->segmentStart || !segment.block) continue;
      const TiffBlock& block = m_location->blocks[*segment.block];
      if (block.storage != BlockStorage::InFile) break;
      const std::uint64_t offset = block.offset + static_cast<std::uint64_t>(xmp->tiffOffset);
      if (bytes::fits(size, offset, xmp->size)) m_xmpPlace = XmpPlace{offset, xmp->size, {}};
      break;
    }
  }
  // The packet the container holds beside the EXIF data, unless the TIFF structure named one.
  if (const auto& xmp = m_location->xmp;
      xmp && !m_xmpPlace && bytes::fits(size, xmp->offset, xmp->length)) {
    m_xmpPlace = XmpPlace{xmp->offset, xmp->length, xmp->pngChunk};
  }
  return ReadResult::Found;
}

std::optional<std::vector<platform::BytePatch>> TimgData::crcPatches(
    const std::vector<platform::BytePatch>& patches) {
  // The chunks whose CRC follows their bytes: the EXIF chunks written in place, and the XMP
  // chunk.
  std::vector<PngChunkRef> chunks;
  for (const ExifSegment& segment : m_segments) {
    if (segment.writeMode != WriteMode::InPlaceWithCrc || !segment.block || !m_location) continue;
    const std::optional<PngChunkRef>& chunk = m_location->blocks[*segment.block].pngChunk;
    if (!chunk) {
      fail(MediaProblem::NotSafe);
      return std::nullopt;
    }
    chunks.push_back(*chunk);
  }
  if (m_xmpPlace && m_xmpPlace->pngChunk) chunks.push_back(*m_xmpPlace->pngChunk);

  std::vector<platform::BytePatch> crcs;
  for (const PngChunkRef& chunk : chunks) {
    const bool touched = std::ranges::any_of(patches, [&](const platform::BytePatch& p) {
      return p.offset >= chunk.dataOffset() && p.offset < chunk.crcOffset();
    });
    if (!touched) continue;
    // The CRC covers the chunk's type and data.
    std::vector<std::uint8_t> covered;
    std::vector<std::uint8_t> stored;
    const std::uint64_t from = chunk.offset + 4;
    if (!m_fs.readBytes(m_sourcePath, from, 4 + std::size_t{chunk.dataLength}, covered) ||
        !m_fs.readBytes(m_sourcePath, chunk.crcOffset(), 4, stored)) {
      failInFileSystem();
      return std::nullopt;
    }
    if (covered.size() != 4 + std::size_t{chunk.dataLength} || stored.size() != 4 ||
        !applyPatches(patches, from, covered)) {
      failChanged();
      return std::nullopt;
    }
    std::vector<std::uint8_t> crc;
    putBigEndian32(pngCrc(covered), crc);
    crcs.push_back({chunk.crcOffset(), stored, crc});
  }
  return crcs;
}

std::optional<std::vector<platform::BytePatch>> TimgData::profileDigitPatches(std::size_t index) {
  const ExifSegment& segment = m_segments[index];
  if (!m_location || !segment.block || !m_location->blocks[*segment.block].pngChunk) {
    fail(MediaProblem::NotSafe);
    return std::nullopt;
  }
  const TiffBlock& block = m_location->blocks[*segment.block];
  const PngChunkRef& chunk = *block.pngChunk;
  std::vector<std::uint8_t> bytes;
  if (!m_fs.readBytes(m_sourcePath, chunk.offset, static_cast<std::size_t>(chunk.size()), bytes)) {
    failInFileSystem();
    return std::nullopt;
  }
  RawProfile profile = decodeRawProfileChunk(bytes);
  const auto from = static_cast<std::ptrdiff_t>(segment.start);
  const auto to = static_cast<std::ptrdiff_t>(segment.start + segment.length);
  // A chunk that no longer holds the profile read is left alone.
  if (bytes.size() != chunk.size() || profile.status != RawProfileStatus::Decoded ||
      !bytes::fits(profile.bytes.size(), block.offset, segment.length) ||
      !bytes::fits(m_exifAsRead.size(), segment.start, segment.length) ||
      !std::equal(m_exifAsRead.begin() + from, m_exifAsRead.begin() + to,
                  profile.bytes.begin() + static_cast<std::ptrdiff_t>(block.offset))) {
    failChanged();
    return std::nullopt;
  }
  const auto tiff = profile.bytes.begin() + static_cast<std::ptrdiff_t>(block.offset);
  const std::span<const std::uint8_t> now = exifBytes();
  std::copy(now.begin() + from, now.begin() + to, tiff);
  const auto edits = rawProfileDigitEdits(bytes, profile.bytes);
  if (!edits) {
    fail(MediaProblem::NotSafe);
    return std::nullopt;
  }
  std::vector<platform::BytePatch> patches;
  for (const ChunkEdit& edit : *edits) {
    patches.push_back({chunk.offset + edit.offset, edit.expected, edit.replacement});
  }
  return patches;
}

bool TimgData::rewriteWithChunks(const std::string& path,
                                 const std::vector<platform::BytePatch>& patches,
                                 const std::vector<std::size_t>& encoded,
                                 platform::FileSystem::ReplaceReport& report) {
  std::uint64_t size = 0;
  std::vector<std::uint8_t> content;
  if (!m_location) return fail(MediaProblem::NotSafe);
  if (!m_fs.fileSize(path, size)) return failInFileSystem();
  if (size > kMaxRewrittenFileBytes) return fail(MediaProblem::TooLarge);
  if (!m_fs.readBytes(path, 0, static_cast<std::size_t>(size), content)) return failInFileSystem();
  if (content.size() != size || !applyPatches(patches, 0, content)) return failChanged();
  // From the last chunk to the first, so that the offsets of those before stay right.
  std::vector<std::size_t> order = encoded;
  std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
    return m_location->blocks[*m_segments[a].block].pngChunk->offset >
           m_location->blocks[*m_segments[b].block].pngChunk->offset;
  });
  const std::span<const std::uint8_t> now = exifBytes();
  for (std::size_t index : order) {
    const ExifSegment& segment = m_segments[index];
    const TiffBlock& block = m_location->blocks[*segment.block];
    const PngChunkRef& chunk = *block.pngChunk;
    if (!bytes::fits(content.size(), chunk.offset, chunk.size())) return failChanged();
    const auto begin = content.begin() + static_cast<std::ptrdiff_t>(chunk.offset);
    const auto end = begin + static_cast<std::ptrdiff_t>(chunk.size());
    RawProfile profile =
        decodeRawProfileChunk(std::span<const std::uint8_t>(&*begin, chunk.size()));
    if (profile.status != RawProfileStatus::Decoded ||
        !bytes::fits(profile.bytes.size(), block.offset, segment.length)) {
      return failChanged();
    }
    const auto changed = now.subspan(static_cast<std::size_t>(segment.start),
                                     static_cast<std::size_t>(segment.length));
    std::ranges::copy(changed, profile.bytes.begin() + static_cast<std::ptrdiff_t>(block.offset));
    const std::vector<std::uint8_t> written = encodeRawProfileChunk(profile.layout, profile.bytes);
    if (written.empty()) return fail(MediaProblem::NotSafe);
    const auto at = content.erase(begin, end);
    content.insert(at, written.begin(), written.end());
  }
  return m_fs.replaceFile(path, content, report) || failInFileSystem();
}

}  // namespace tavik::media
