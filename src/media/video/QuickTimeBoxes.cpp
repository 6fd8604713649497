#include "media/video/QuickTimeBoxes.h"

#include <algorithm>

#include "bytes/ByteReader.h"

namespace tavik::media {
namespace {

// A header with a 64-bit size: 32-bit 1, type, 64-bit size.
constexpr std::uint64_t kLargeHeaderSize = 16;

// The box described by the header bytes at `offset` (as many as lie before `end`, up to 16);
// nullopt when they describe no box that ends by `end`.
std::optional<QuickTimeBox> decodeHeader(std::span<const std::uint8_t> bytes, std::uint64_t offset,
                                         std::uint64_t end, QuickTimeBoxLevel level) {
  bytes::ByteReader reader(bytes);
  QuickTimeBox box;
  box.offset = offset;
  const std::uint32_t size = reader.u32(0);
  box.type = reader.u32(4);
  if (size == 1) {
    box.headerSize = kLargeHeaderSize;
    box.size = reader.u64(8);
  } else if (size == 0) {
    if (level == QuickTimeBoxLevel::Nested) return std::nullopt;
    box.size = end - offset;
  } else {
    box.size = size;
  }
  if (reader.failed() || box.size < box.headerSize || !bytes::fits(end, offset, box.size)) {
    return std::nullopt;
  }
  return box;
}

}  // namespace

QuickTimeBoxWalker::QuickTimeBoxWalker(platform::InputFile& file, std::uint64_t fileSize)
    : m_file(file), m_fileSize(fileSize) {}

bool QuickTimeBoxWalker::fail(QuickTimeBoxFault fault) {
  if (m_fault == QuickTimeBoxFault::None) m_fault = fault;
  return false;
}

std::optional<QuickTimeBox> QuickTimeBoxWalker::box(std::uint64_t offset, std::uint64_t end,
                                                    QuickTimeBoxLevel level) {
  if (m_fault != QuickTimeBoxFault::None) return std::nullopt;
  if (++m_boxesRead > kMaxQuickTimeBoxes) {
    fail(QuickTimeBoxFault::TooManyBoxes);
    return std::nullopt;
  }
  if (offset > end || end > m_fileSize) {
    fail(QuickTimeBoxFault::BadSize);
    return std::nullopt;
  }
  std::vector<std::uint8_t> header;
  if (!read(offset, static_cast<std::size_t>(std::min(kLargeHeaderSize, end - offset)), header)) {
    return std::nullopt;
  }
  std::optional<QuickTimeBox> found = decodeHeader(header, offset, end, level);
  if (!found) fail(QuickTimeBoxFault::BadSize);
  return found;
}

bool QuickTimeBoxWalker::read(std::uint64_t offset, std::size_t count,
                              std::vector<std::uint8_t>& bytes) {
  if (m_fault != QuickTimeBoxFault::None) return false;
  if (!bytes::fits(m_fileSize, offset, count) || !m_file.read(offset, count, bytes) ||
      bytes.size() != count) {
    return fail(QuickTimeBoxFault::ReadFailed);
  }
  return true;
}

std::optional<QuickTimeBox> firstQuickTimeBox(std::span<const std::uint8_t> head,
                                              std::uint64_t fileSize) {
  return decodeHeader(head.first(std::min<std::size_t>(head.size(), kLargeHeaderSize)), 0, fileSize,
                      QuickTimeBoxLevel::TopLevel);
}

}  // namespace tavik::media
