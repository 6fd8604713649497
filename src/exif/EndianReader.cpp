#include "exif/EndianReader.h"

#include <algorithm>

namespace tavik::exif {

bool tEndInd::inside(std::span<const std::uint8_t> bytes, std::int64_t p, std::uint64_t count) {
  if (p < 1) return false;
  const auto offset = static_cast<std::uint64_t>(p - 1);
  // Compared against what remains, so the sum never has to be formed.
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

std::span<const std::uint8_t> tEndInd::bytesFrom(std::span<const std::uint8_t> bytes,
                                                 std::int64_t p, std::uint64_t count) {
  if (p < 1 || static_cast<std::uint64_t>(p - 1) >= bytes.size()) return {};
  const auto offset = static_cast<std::size_t>(p - 1);
  const std::size_t n =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes.size() - offset));
  return bytes.subspan(offset, n);
}

std::uint16_t tEndInd::Read16(std::int64_t p) {
  if (!holds(p, 2)) {
    m_readFailed = true;
    return 0;
  }
  const auto b = buffer.subspan(static_cast<std::size_t>(p - 1), 2);
  const unsigned value = bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0];
  return static_cast<std::uint16_t>(value);
}

std::int32_t tEndInd::Read32(std::int64_t p) {
  if (!holds(p, 4)) {
    m_readFailed = true;
    return 0;
  }
  const auto b = buffer.subspan(static_cast<std::size_t>(p - 1), 4);
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t byte =
        bigEndian ? b[static_cast<std::size_t>(i)] : b[static_cast<std::size_t>(3 - i)];
    value = (value << 8) | byte;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace tavik::exif
