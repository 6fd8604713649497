/*
 * Lays out test value bytes: each number is cut to width bytes, lowest byte first unless
 * bigEndian, a rational is two 4-byte numbers, and text keeps every char as one byte.
 */
#include "ValueBytes.h"

namespace tavik::media::testing {

Bytes numbers(std::initializer_list<std::int64_t> values, int width, bool bigEndian) {
  Bytes bytes;
  for (const std::int64_t value : values) {
    const auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < width; ++i) {
      // Negative values come out as two's complement cut to width, so -1 at width 2 gives FF FF,
      // and at width 4 big-endian the first byte takes shift 24.
      const int shift = 8 * (bigEndian ? width - 1 - i : i);
      bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
  }
  return bytes;
}

Bytes rationals(std::initializer_list<std::pair<std::int64_t, std::int64_t>> values,
                bool bigEndian) {
  Bytes bytes;
  for (const auto& [n, d] : values) append(bytes, longs({n, d}, bigEndian));
  return bytes;
}

Bytes text(std::string_view chars) { return Bytes(chars.begin(), chars.end()); }

void append(Bytes& bytes, std::span<const std::uint8_t> more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

}  // namespace tavik::media::testing
