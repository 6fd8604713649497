/*
 * Keeps one walk's reads, its header count and its first failure. Each member that fails goes
 * through fail(), so later calls return false without touching the file, and failure() turns the
 * recorded state into an ExifLocation.
 */
#include "media/containers/ContainerFile.h"

#include <algorithm>
#include <optional>

#include "bytes/ByteReader.h"

namespace tavik::media {

bool ContainerFile::read(std::uint64_t offset, std::uint64_t count,
                         std::vector<std::uint8_t>& bytes) {
  if (m_failed) return false;
  // Bounds are checked first, so a range past the file reports Truncated rather than ReadFailed.
  if (!bytes::fits(m_size, offset, count)) return fail(LocateStatus::Truncated, offset);
  // A short read counts as a file system failure.
  if (!m_file.read(offset, static_cast<std::size_t>(count), bytes) || bytes.size() != count) {
    return fail(LocateStatus::ReadFailed, offset);
  }
  return true;
}

bool ContainerFile::countHeader(std::uint64_t where, std::uint64_t limit) {
  if (m_failed) return false;
  // The count rises before the test: with limit 3, the fourth header fails.
  if (++m_headers > limit) return fail(LocateStatus::TooManyBoxes, where);
  return true;
}

bool ContainerFile::fail(LocateStatus status, std::uint64_t where) {
  if (!m_failed) {
    m_failed = true;
    m_status = status;
    m_where = where;
  }
  return false;
}

ExifLocation ContainerFile::failure(ContainerKind kind) const {
  ExifLocation location = locationWith(kind, m_status);
  // A header expected behind the end of the file is at fault where the file ends.
  location.failureOffset = std::min(m_where, m_size);
  return location;
}

ExifLocation ContainerFile::failure(ContainerKind kind, LocateStatus status, std::uint64_t where) {
  fail(status, where);
  return failure(kind);
}

ExifLocation locationWith(ContainerKind kind, LocateStatus status) {
  ExifLocation location;
  location.kind = kind;
  location.status = status;
  return location;
}

bool locateTiffBlock(ContainerFile& file, std::uint64_t offset, std::uint64_t end,
                     TiffBlock& block) {
  // Keeps end minus offset below from wrapping.
  if (offset > end) return file.fail(LocateStatus::BadTiffHeader, offset);
  std::vector<std::uint8_t> head;
  // At most the prefix and the header are read, fewer when the piece is shorter; readTiffHeader
  // then judges what it got.
  const std::uint64_t count =
      std::min<std::uint64_t>(kExifPrefix.size() + kTiffHeaderBytes, end - offset);
  if (!file.read(offset, count, head)) return false;
  std::span<const std::uint8_t> tiff = head;
  if (hasExifPrefix(tiff)) {
    tiff = tiff.subspan(kExifPrefix.size());
    // The block starts at the byte order mark, past the prefix.
    offset += kExifPrefix.size();
  }
  const std::optional<TiffHeader> header = readTiffHeader(tiff);
  if (!header || header->magic != TiffMagic::Standard) {
    return file.fail(LocateStatus::BadTiffHeader, offset);
  }
  block.offset = offset;
  block.length = end - offset;
  block.header = *header;
  return true;
}

}  // namespace tavik::media
