// Builders of raw value bytes for the value-text and maker-note tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "bytes/ByteReader.h"

namespace tavik::media::testing {

using Bytes = std::vector<std::uint8_t>;

// The byte order the builders below write with `bigEndian`.
constexpr bytes::ByteOrder orderOf(bool bigEndian) {
  return bigEndian ? bytes::ByteOrder::Big : bytes::ByteOrder::Little;
}

// Unsigned numbers of `width` bytes each, in Motorola order when `bigEndian`.
Bytes numbers(std::initializer_list<std::int64_t> values, int width, bool bigEndian);
inline Bytes shorts(std::initializer_list<std::int64_t> values, bool bigEndian = false) {
  return numbers(values, 2, bigEndian);
}
inline Bytes longs(std::initializer_list<std::int64_t> values, bool bigEndian = false) {
  return numbers(values, 4, bigEndian);
}
// Numerator/denominator pairs of 4 bytes each.
Bytes rationals(std::initializer_list<std::pair<std::int64_t, std::int64_t>> values,
                bool bigEndian = false);
// The bytes of a text; embedded zero bytes are kept ("ab\0c"sv).
Bytes text(std::string_view chars);

// Appends `more` to `bytes`.
void append(Bytes& bytes, std::span<const std::uint8_t> more);

}  // namespace tavik::media::testing
