/*
 * Checks MoCatalogue::parse and lookup against files built by BuildMo in both byte orders: plural
 * and empty translations, unsorted and duplicate keys, the UTF-8 charset rule for the header, and
 * rejection of any truncated or corrupted file. Corrupted files are made from one good file by
 * overwriting a single word with PutWord.
 */
#include <gtest/gtest.h>

#include <string>

#include "MoBuilder.h"
#include "i18n/MoCatalogue.h"

namespace tavik::i18n {
namespace {

using testing::BuildMo;
using testing::kUtf8Header;
using testing::MoEntry;
using testing::PutWord;

using namespace std::string_literals;

std::vector<MoEntry> sampleEntries() {
  // The header entry comes first; the plural key and value need std::string literals (s) to keep
  // their embedded NULs; the last value is empty.
  return {
      {"", kUtf8Header},
      {"Cancel", "Abbruch"},
      {"first\nsecond", "erste\nzweite"},
      {"one file\0%n% files"s, "eine Datei\0%n% Dateien"s},
      {"untranslated", ""},
  };
}

TEST(MoCatalogue, ReadsBothByteOrders) {
  for (const bytes::ByteOrder order : {bytes::ByteOrder::Little, bytes::ByteOrder::Big}) {
    SCOPED_TRACE(order == bytes::ByteOrder::Big ? "big endian" : "little endian");
    const auto catalogue = MoCatalogue::parse(BuildMo(sampleEntries(), order));
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->entries().size(), 5u);
    EXPECT_EQ(catalogue->lookup("Cancel"), "Abbruch");
    EXPECT_EQ(catalogue->lookup("first\nsecond"), "erste\nzweite");
    EXPECT_EQ(catalogue->lookup("one file"), "eine Datei") << "a plural entry gives its first form";
    EXPECT_FALSE(catalogue->lookup("untranslated")) << "an empty translation is none";
    EXPECT_FALSE(catalogue->lookup("cancel"));
    EXPECT_FALSE(catalogue->lookup("Missing"));
  }
}

TEST(MoCatalogue, FindsKeysWhateverTheirOrderAndTheFirstDuplicateWins) {
  // Keys are deliberately unsorted and "b" appears twice; lookup must still find "a", and "b" must
  // resolve to its first entry.
  const auto catalogue = MoCatalogue::parse(BuildMo({
      {"b", "2"},
      {"", kUtf8Header},
      {"a", "1"},
      {"b", "second b"},
  }));
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->lookup("a"), "1");
  EXPECT_EQ(catalogue->lookup("b"), "2");
}

TEST(MoCatalogue, OnlyCataloguesDeclaringUtf8AreUsed) {
  const struct {
    const char* header;
    bool used;
  } cases[] = {
      {"Content-Type: text/plain; charset=UTF-8\n", true},
      {"MIME-Version: 1.0\ncontent-type: text/plain; charset=utf8", true},
      {"Content-Type: text/plain; charset=UTF-8; format=flowed\n", true},
      {"Content-Type: text/plain; charset=ISO-8859-1\n", false},
      {"Content-Type: text/plain; charset=CHARSET\n", false},
      {"Content-Type: text/plain; charset=UTF-8x\n", false},
      {"Content-Type: text/plain\n", false},
      {"Project-Id-Version: test\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    // The charset name is matched without regard to case, "utf8" without a hyphen is accepted, and
    // parameters after it are allowed. A longer name such as "UTF-8x", a placeholder, or no
    // charset at all is rejected.
    EXPECT_EQ(MoCatalogue::parse(BuildMo({{"", c.header}, {"Cancel", "Abbruch"}})).has_value(),
              c.used);
  }
  // A catalogue without a header entry has no charset, so it is rejected.
  EXPECT_FALSE(MoCatalogue::parse(BuildMo({{"Cancel", "Abbruch"}}))) << "no header entry";
}

TEST(MoCatalogue, EveryTruncationIsRejected) {
  const auto bytes = BuildMo(sampleEntries());
  ASSERT_TRUE(MoCatalogue::parse(bytes));
  // Every proper prefix is rejected, from the empty span up to one byte short.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(MoCatalogue::parse(std::span(bytes).first(size)));
  }
}

TEST(MoCatalogue, BrokenHeadersTablesAndTextsAreRejected) {
  const auto good = BuildMo(sampleEntries());
  const std::size_t firstKeyEntry = testing::kFirstTableOffset;
  const std::size_t lastByte = good.size() - 1;
  const struct {
    const char* name;
    std::size_t offset;
    std::uint32_t word;
  } cases[] = {
      {"magic number", 0, 0x12345678},
      {"major revision 2", testing::kRevisionOffset, 0x0002'0000},
      {"huge entry count", testing::kCountOffset, 0xFFFF'FFFF},
      {"originals table beyond the end", testing::kOriginalsOffset, 0x7FFF'FFF0},
      {"translations table beyond the end", testing::kTranslationsOffset, 0xFFFF'FFFF},
      {"text length beyond the end", firstKeyEntry, 0xFFFF'FFFF},
      {"text offset beyond the end", firstKeyEntry + 4, 0xFFFF'FFFF},
      {"text running past the end", firstKeyEntry + 12, static_cast<std::uint32_t>(lastByte - 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    PutWord(bytes, c.offset, c.word);
    EXPECT_FALSE(MoCatalogue::parse(bytes));
  }

  auto unterminated = good;
  // The last byte is the NUL ending the final, empty translation.
  unterminated.back() = 'x';
  EXPECT_FALSE(MoCatalogue::parse(unterminated)) << "the last text lost its NUL";

  auto minorRevision = good;
  // The major revision sits in the upper 16 bits: 0x00010001 (major 1) is accepted, while
  // 0x00020000 (major 2) is rejected above.
  PutWord(minorRevision, testing::kRevisionOffset, 0x0001'0001);
  EXPECT_TRUE(MoCatalogue::parse(minorRevision)) << "revision 1 keeps the layout";
}

}  // namespace
}  // namespace tavik::i18n
