#include "media/jpeg/FileCursor.h"

#include <algorithm>
#include <utility>

namespace tavik::media {
namespace {

// Enough for the markers and small sections at the start of a JPEG file in one read; large
// sections are read with one request of their own.
constexpr std::size_t kChunkSize = 4096;

}  // namespace

FileCursor::FileCursor(platform::FileSystem& fs, const std::string& path, std::uint64_t offset)
    : FileCursor(fs.openForReading(path), offset) {}

FileCursor::FileCursor(std::shared_ptr<platform::InputFile> file, std::uint64_t offset)
    : m_file(std::move(file)), m_chunkOffset(offset), m_failed(m_file == nullptr) {}

bool FileCursor::fill() {
  if (m_failed) return false;
  m_chunkOffset += m_index;
  m_index = 0;
  if (!m_file->read(m_chunkOffset, kChunkSize, m_chunk)) {
    m_chunk.clear();
    m_failed = true;
    return false;
  }
  return !m_chunk.empty();
}

bool FileCursor::next(std::uint8_t& byte) {
  if (m_index >= m_chunk.size() && !fill()) return false;
  byte = m_chunk[m_index++];
  return true;
}

bool FileCursor::append(std::size_t count, std::vector<std::uint8_t>& out) {
  if (m_failed) return false;
  const std::size_t buffered = std::min(count, m_chunk.size() - m_index);
  const auto from = m_chunk.begin() + static_cast<std::ptrdiff_t>(m_index);
  out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(buffered));
  m_index += buffered;
  const std::size_t rest = count - buffered;
  if (rest == 0) return true;
  // The chunk is used up: read the rest in one request, and start the next chunk behind it.
  m_chunkOffset += m_index;
  m_index = 0;
  if (!m_file->read(m_chunkOffset, rest, m_chunk)) {
    m_chunk.clear();
    m_failed = true;
    return false;
  }
  out.insert(out.end(), m_chunk.begin(), m_chunk.end());
  m_index = m_chunk.size();
  return true;
}

}  // namespace tavik::media
