// The byte reader never reads outside its buffer: a read that does not fit yields 0 and leaves a
// failure that stays until cleared.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "bytes/ByteReader.h"

namespace tavik::bytes {
namespace {

constexpr std::array<std::uint8_t, 8> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

TEST(ByteReaderTest, ReadsNumbersInEitherOrder) {
  ByteReader big(kBytes, ByteOrder::Big);
  EXPECT_EQ(big.u16(0), 0x0102);
  EXPECT_EQ(big.u32(4), 0x05060708u);
  EXPECT_EQ(big.u64(0), 0x0102030405060708u);
  ByteReader little(kBytes, ByteOrder::Little);
  EXPECT_EQ(little.u16(0), 0x0201);
  EXPECT_EQ(little.u32(4), 0x08070605u);
  EXPECT_FALSE(big.failed() || little.failed());
}

TEST(ByteReaderTest, ReadsPastTheEndFailStickily) {
  ByteReader reader(kBytes);
  EXPECT_EQ(reader.u32(5), 0u);
  EXPECT_TRUE(reader.failed());
  EXPECT_EQ(reader.u8(0), 1);  // later reads still work, the failure stays
  EXPECT_TRUE(reader.failed());
  reader.clearFailure();
  EXPECT_TRUE(reader.bytes(UINT64_MAX, 2).empty());  // an offset near the top cannot wrap
  EXPECT_TRUE(reader.failed());
  reader.clearFailure();
  EXPECT_EQ(reader.upTo(6, 100).size(), 2u);
  EXPECT_TRUE(reader.upTo(9, 1).empty());
  EXPECT_FALSE(reader.failed());
  const ByteReader inner = reader.sub(2, 4);
  EXPECT_EQ(inner.size(), 4u);
  EXPECT_TRUE(reader.sub(6, 4).data().empty());
  EXPECT_TRUE(reader.failed());
}

TEST(ByteReaderTest, CheckedArithmeticRefusesOverflow) {
  EXPECT_EQ(checkedAdd(UINT64_MAX - 1, 1), UINT64_MAX);
  EXPECT_FALSE(checkedAdd(UINT64_MAX, 1));
  EXPECT_EQ(checkedMul(1u << 31, 4), std::uint64_t{1} << 33);
  EXPECT_FALSE(checkedMul(UINT64_MAX / 2, 3));
  EXPECT_TRUE(fits(8, 8, 0));
  EXPECT_FALSE(fits(8, 9, 0));
  EXPECT_FALSE(fits(8, 4, UINT64_MAX));
}

}  // namespace
}  // namespace tavik::bytes
