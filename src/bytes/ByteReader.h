// ByteReader: bounds-checked reads of numbers and byte runs from a buffer, counting from 0, in an
// explicit byte order.
//
// Every read tests the remaining length first. A read that would reach outside the buffer yields
// 0 (or no bytes) and sets a sticky failure flag, so a parser reads straight through and checks
// once. Sums and products of offsets and sizes go through the checked helpers, never through
// `p + n > end`, which can overflow before it compares.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tavik::bytes {

enum class ByteOrder { Little, Big };

// True when `count` bytes from `offset` lie inside `size` bytes.
constexpr bool fits(std::uint64_t size, std::uint64_t offset, std::uint64_t count) {
  return offset <= size && count <= size - offset;
}

// Nullopt when the result does not fit 64 bits.
constexpr std::optional<std::uint64_t> checkedAdd(std::uint64_t a, std::uint64_t b) {
  if (b > UINT64_MAX - a) return std::nullopt;
  return a + b;
}
constexpr std::optional<std::uint64_t> checkedMul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > UINT64_MAX / a) return std::nullopt;
  return a * b;
}

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> bytes, ByteOrder order = ByteOrder::Big)
      : m_bytes(bytes), m_order(order) {}

  std::span<const std::uint8_t> data() const { return m_bytes; }
  std::uint64_t size() const { return m_bytes.size(); }
  ByteOrder order() const { return m_order; }
  void setOrder(ByteOrder order) { m_order = order; }

  bool holds(std::uint64_t offset, std::uint64_t count) const {
    return fits(m_bytes.size(), offset, count);
  }

  std::uint8_t u8(std::uint64_t offset) { return static_cast<std::uint8_t>(number(offset, 1)); }
  std::uint16_t u16(std::uint64_t offset) { return static_cast<std::uint16_t>(number(offset, 2)); }
  std::uint32_t u32(std::uint64_t offset) { return static_cast<std::uint32_t>(number(offset, 4)); }
  std::uint64_t u64(std::uint64_t offset) { return number(offset, 8); }

  // Exactly `count` bytes from `offset`; none, with the failure set, when they do not all fit.
  std::span<const std::uint8_t> bytes(std::uint64_t offset, std::uint64_t count) {
    if (!holds(offset, count)) {
      m_failed = true;
      return {};
    }
    return m_bytes.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
  }
  // Up to `count` bytes from `offset`, cut at the end of the buffer; never a failure.
  std::span<const std::uint8_t> upTo(std::uint64_t offset, std::uint64_t count) const {
    if (offset >= m_bytes.size()) return {};
    const std::uint64_t left = m_bytes.size() - offset;
    return m_bytes.subspan(static_cast<std::size_t>(offset),
                           static_cast<std::size_t>(count < left ? count : left));
  }
  // A reader of `count` bytes from `offset` in the same byte order; an empty one, with the
  // failure set here, when they do not all fit.
  ByteReader sub(std::uint64_t offset, std::uint64_t count) {
    return ByteReader(bytes(offset, count), m_order);
  }

  bool failed() const { return m_failed; }
  void clearFailure() { m_failed = false; }

 private:
  std::uint64_t number(std::uint64_t offset, unsigned width) {
    if (!holds(offset, width)) {
      m_failed = true;
      return 0;
    }
    std::uint64_t value = 0;
    const auto at = static_cast<std::size_t>(offset);
    for (unsigned i = 0; i < width; ++i) {
      const std::size_t index = at + (m_order == ByteOrder::Big ? i : width - 1 - i);
      value = (value << 8) | m_bytes[index];
    }
    return value;
  }

  std::span<const std::uint8_t> m_bytes;
  ByteOrder m_order = ByteOrder::Big;
  bool m_failed = false;
};

}  // namespace tavik::bytes
