// The number conversions and text helpers behind the value texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ValueBytes.h"
#include "media/tags/ValueText.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::longs;
using testing::numbers;
using testing::orderOf;
using testing::rationals;

TEST(RawInteger, TakesTheLowest32BitsInTheSectionsByteOrder) {
  struct Case {
    const char* label;
    Bytes bytes;
    bool bigEndian;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"no bytes", {}, false, 0},
      {"one byte", {0xFF}, false, 255},
      {"Intel short", {0x34, 0x12}, false, 0x1234},
      {"Motorola short", {0x12, 0x34}, true, 0x1234},
      {"Intel long above 2^31", {0x00, 0x00, 0x00, 0x80}, false, INT32_MIN},
      {"Intel, more than four bytes", {1, 0, 0, 0, 2, 0}, false, 1},
      {"Motorola, more than four bytes", {9, 9, 0, 0, 0, 7}, true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RawInteger(c.bytes, orderOf(c.bigEndian)), c.expected);
  }
}

TEST(NumericValue, ConvertsEachFormatAndFallsBackToZero) {
  struct Case {
    const char* label;
    Bytes raw;
    std::uint16_t format;
    double expected;
  };
  const Case cases[] = {
      {"short", numbers({640}, 2, false), 3, 640},
      {"rational", rationals({{28, 10}}), 5, 2.8},
      {"signed rational", rationals({{-1, 3}}), 10, -1.0 / 3},
      {"rational of a list takes the first", rationals({{1, 2}, {3, 4}}), 5, 0.5},
      {"zero denominator", rationals({{5, 0}}), 5, 0},
      {"rational cut short", Bytes{1, 0, 0, 0, 2}, 5, 0},
      {"float", longs({0x3FC00000}), 11, 1.5},
      {"float that is not finite", longs({0x7F800000}), 11, 0},
      {"double", numbers({0x4004000000000000}, 8, false), 12, 2.5},
      {"ASCII", Bytes{'1', '2'}, 2, 0},
      {"undefined", Bytes{1, 2}, 7, 0},
      {"unknown format", Bytes{1, 2}, 99, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_DOUBLE_EQ(NumericValue(c.raw, c.format, bytes::ByteOrder::Little), c.expected);
  }
}

TEST(RationalTextValue, ReadsRenderedRationals) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"28/10", 2.8}, {"  6/1 ", 6},   {"-1/2", -0.5}, {"1 1/2", 1.5},
      {"5/0", 0},     {"-9999.99", 0}, {"7", 0},       {"", 0},
      {"a/b", 0},     {"1/2, 3/4", 0}, {"x 1/2", 0},   {"99999999999/1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(RationalTextValue(c.text), c.expected);
  }
}

TEST(CodeListText, FindsPairsOnlyAfterACommaOrAtTheStart) {
  struct Case {
    const char* list;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"1:A,2:B", "2", "B"},
      {"1:A,2:B", " 2 ", "B"},
      {"1:A,2:B", "1", "A"},
      {"1:A,2:B", "3", ""},
      {"1:A, 2:B", "2", ""},
      {"10:X,0:Y", "0", "Y"},
      {"11:A,1:B", "1", "B"},
      {"0=Normal,1:Macro;", "1", "Macro;"},
      {"0=Normal,1:Macro;", "0", ""},
      {"1:A,2:B", "", ""},
      {"", "1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.value);
    EXPECT_EQ(CodeListText(c.list, c.value), c.expected);
  }
}

TEST(PrintableText, CutsAndReplacesControlCharacters) {
  const auto printable = [](std::string text) {
    PrintableText(text);
    return text;
  };
  EXPECT_EQ(printable("a\x01\x1f b\x7f"), "a.. b\x7f");
  EXPECT_EQ(printable(std::string(60, 'z')), std::string(50, 'z'));
  EXPECT_EQ(printable(""), "");
}

TEST(RoundHalfToEven, RoundsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(roundHalfToEven(2.5), 2);
  EXPECT_EQ(roundHalfToEven(3.5), 4);
  EXPECT_EQ(roundHalfToEven(-2.5), -2);
  EXPECT_EQ(roundHalfToEven(2.6), 3);
  EXPECT_EQ(roundHalfToEven(1e12), 0);
  EXPECT_EQ(roundHalfToEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(AppendFormatted, FillsFixedConversionsWithTheUsersSeparator) {
  struct Case {
    const char* pattern;
    double value;
    char separator;
    const char* expected;
  };
  const Case cases[] = {
      {"%5.2f", 3.14159, '.', " 3.14"},
      {"F%0.1f", 2.8, ',', "F2,8"},
      {"%-6.1f|", 2.5, '.', "2.5   |"},
      {"%06.2f", -1.5, '.', "-01.50"},
      {"%0.0f", 2.5, '.', "2"},
      {"100%% %s", 1, '.', "100% "},
      {"%f", 1, '.', "1.000000"},
      // Whole numbers, written by a shorter way.
      {"%5.2f", 72, ',', "72,00"},
      {"%06.1f", -3, '.', "-003.0"},
      {"%0.0f", 48, '.', "48"},
      {"%0.0f", -0.0, '.', "-0"},
      {"%0.0f", 36028797018963968.0, '.', "36028797018963968"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string out;
    appendFormatted(out, c.pattern, std::span(&c.value, 1), c.separator);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace tavik::media
