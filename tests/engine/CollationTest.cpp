#include <gtest/gtest.h>

#include "engine/Collation.h"

namespace tavik::engine {
namespace {

// Names that differ only beyond the first plane (two emoji, or an emoji and another character
// whose low 16 bits are the same) must not be taken for one name when paths are matched.
TEST(Collation, NamesThatDifferBeyondTheFirstPlaneStayDistinct) {
  const std::string camera = "\xF0\x9F\x93\xB7.jpg";     // U+1F4F7
  const std::string phone = "\xF0\x9F\x93\xB1.jpg";      // U+1F4F1
  const std::string bmpTwin = "\xEF\x93\xB7.jpg";        // U+F4F7, the camera's low 16 bits
  const std::string ideograph = "\xF0\xAF\x93\xB7.jpg";  // U+2F4F7, the same low 16 bits
  EXPECT_NE(foldCase(camera), foldCase(phone));
  EXPECT_NE(foldCase(camera), foldCase(bmpTwin));
  EXPECT_NE(foldCase(camera), foldCase(ideograph));
  EXPECT_EQ(foldCase("Photo.JPG"), foldCase("photo.jpg"));
}

TEST(Collation, Utf8OfEncodesEveryLength) {
  EXPECT_EQ(utf8Of(U'a'), "a");
  EXPECT_EQ(utf8Of(U'\u00C9'), "\xC3\x89");
  EXPECT_EQ(utf8Of(U'\u20AC'), "\xE2\x82\xAC");
  EXPECT_EQ(utf8Of(U'\U0001F4F7'), "\xF0\x9F\x93\xB7");
}

}  // namespace
}  // namespace tavik::engine
