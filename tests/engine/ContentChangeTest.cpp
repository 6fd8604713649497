// The record of what a write changed in a file: described in few bytes, written to a CSV cell and
// read back, and taken back to the former content exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ContentChange.h"

namespace tavik::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

struct RewriteCase {
  const char* name;
  std::string former;
  std::string written;
  std::size_t maxSplices;  // the change is described in at most this many splices
  std::size_t maxBytes;    // holding at most this many bytes, former and written together
};

void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

std::size_t bytesHeld(const ContentChange& change) {
  std::size_t total = 0;
  for (const ContentSplice& s : change) total += s.former.size() + s.written.size();
  return total;
}

const std::string kBody(400, 'x');

TEST_P(RewriteTest, TheChangeIsSmallAndTakesTheWrittenContentBackExactly) {
  const RewriteCase& c = GetParam();
  const Bytes former = bytesOf(c.former);
  const Bytes written = bytesOf(c.written);
  const ContentChange change = changeFromRewrite(former, written);
  EXPECT_LE(change.size(), c.maxSplices);
  EXPECT_LE(bytesHeld(change), c.maxBytes);
  EXPECT_EQ(changesLength(change), former.size() != written.size());
  const auto back = withChangeTakenBack(written, change);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, former);
  // The cell carries the same change.
  EXPECT_EQ(parseContentCell(formatContentCell(change)), change);
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, RewriteTest,
    ::testing::Values(
        RewriteCase{"nothing changed", "head" + kBody, "head" + kBody, 0, 0},
        RewriteCase{"a section inserted", "SOI" + kBody, "SOI[new section]" + kBody, 1, 13},
        RewriteCase{"a section taken out", "SOI[old section]" + kBody, "SOI" + kBody, 1, 13},
        // An EXIF section that grew at its end, its length field and a pointer changed and a
        // date text patched: small splices beside one for the growth, never the whole section.
        RewriteCase{"a section grown at its end",
                    "SOI\x01\x10" + std::string(100, 'a') + "P1" + std::string(100, 'b') +
                        "2004:01:02" + std::string(100, 'c') + kBody,
                    "SOI\x01\x30" + std::string(100, 'a') + "P2" + std::string(100, 'b') +
                        "2015:06:07" + std::string(100, 'c') + "[new directory]" + kBody,
                    4, 60},
        RewriteCase{"a chunk encoded anew", "PNG" + std::string(300, 'z') + kBody,
                    "PNG" + std::string(150, 'q') + kBody, 1, 450}));

TEST(ContentChangeTest, PatchesBecomeSplicesThatTheReversePatchesTakeBack) {
  const std::vector<platform::BytePatch> patches = {
      {40, bytesOf("2004:01:02 03:04:05"), bytesOf("2015:06:07 08:09:10")},
      {10, bytesOf("same"), bytesOf("same")},  // changes nothing: no way back needed
  };
  const ContentChange change = changeFromPatches(patches);
  ASSERT_EQ(change.size(), 1u);
  EXPECT_FALSE(changesLength(change));
  const auto reverse = reversePatches(change);
  ASSERT_EQ(reverse.size(), 1u);
  EXPECT_EQ(reverse[0].offset, 40u);
  EXPECT_EQ(reverse[0].expected, bytesOf("2015:06:07 08:09:10"));
  EXPECT_EQ(reverse[0].replacement, bytesOf("2004:01:02 03:04:05"));
}

TEST(ContentChangeTest, ABackIsRefusedWhereTheWrittenBytesAreGone) {
  const Bytes former = bytesOf("SOI" + kBody);
  const Bytes written = bytesOf("SOI[new]" + kBody);
  const ContentChange change = changeFromRewrite(former, written);
  Bytes edited = written;
  edited[4] = 'X';
  EXPECT_FALSE(withChangeTakenBack(edited, change).has_value());
  EXPECT_FALSE(withChangeTakenBack(bytesOf("SOI"), change).has_value());
}

TEST(ContentChangeTest, TheCellIsReadableTextAndOnlyValidCellsParse) {
  const ContentChange change = {{12, {0x32, 0x30}, {0x31, 0x39}}, {40, {}, {0xAB}}};
  EXPECT_EQ(formatContentCell(change), "12=3230>3139;40=>ab");
  EXPECT_EQ(parseContentCell(""), ContentChange{});
  for (const char* bad : {"12", "12=30", "x=30>31", "12=3>31", "12=zz>31", "-1=30>31",
                          "40=30>31;12=30>31", "12=30>31;;", "18446744073709551615=>3031"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseContentCell(bad).has_value());
  }
}

}  // namespace
}  // namespace tavik::engine
