// The system's JPEG decoder (libjpeg on Linux, WIC on Windows) takes a header that decodes and
// refuses one that does not.
#include <gtest/gtest.h>

#include "JpegFixture.h"
#include "platform/JpegHeaderDecoder.h"

namespace tavik::platform {
namespace {

// The stream up to the end of the first scan header, as the check reads it.
std::vector<std::uint8_t> headerOf(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
      const std::size_t length = static_cast<std::size_t>(jpeg[i + 2] << 8 | jpeg[i + 3]);
      return {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(i + 2 + length)};
    }
  }
  return {};
}

TEST(JpegHeaderDecoder, AHeaderThatDecodesIsTakenAndADamagedOneRefused) {
  const std::vector<std::uint8_t> header = headerOf(testing::jpegFile({}));
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(checkJpegHeader(header), JpegHeaderCheck::Decodes);

  // A frame header whose component count promises more than it holds.
  std::vector<std::uint8_t> damaged = header;
  for (std::size_t i = 2; i + 9 < damaged.size(); ++i) {
    if (damaged[i] == 0xFF && damaged[i + 1] == 0xC0) {
      damaged[i + 9] = 0x7F;
      break;
    }
  }
  EXPECT_EQ(checkJpegHeader(damaged), JpegHeaderCheck::DoesNotDecode);
}

}  // namespace
}  // namespace tavik::platform
