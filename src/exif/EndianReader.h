// tEndInd: a byte buffer with a byte order, and bounds-checked number reads from it.
//
// Positions count the buffer's bytes from 1; a position of 0 or below never denotes a byte.
// Every read tests the remaining length first. A read that would reach outside the buffer
// yields 0 and sets a sticky failure flag, so a parser can read straight through and check once.
#pragma once

#include <cstdint>
#include <span>

namespace tavik::exif {

class tEndInd {
 public:
  bool bigEndian = false;  // false: Intel order ("II"); true: Motorola order ("MM")
  std::span<const std::uint8_t> buffer;

  // The bytes at p and p+1 as an unsigned number.
  std::uint16_t Read16(std::int64_t p);
  // The bytes at p to p+3, taken as a signed number (stored values of 2^31 and above come out
  // negative).
  std::int32_t Read32(std::int64_t p);

  bool readFailed() const { return m_readFailed; }
  void clearReadFailure() { m_readFailed = false; }

  // True when `count` bytes from position `p` lie wholly inside the buffer.
  bool holds(std::int64_t p, std::uint64_t count) const { return inside(buffer, p, count); }

  static bool inside(std::span<const std::uint8_t> bytes, std::int64_t p, std::uint64_t count);
  // Up to `count` bytes from position `p`, cut at the end of `bytes`; empty when `p` lies
  // outside them.
  static std::span<const std::uint8_t> bytesFrom(std::span<const std::uint8_t> bytes,
                                                 std::int64_t p, std::uint64_t count);

 private:
  bool m_readFailed = false;
};

}  // namespace tavik::exif
