// The walk over one directory that the EXIF directories and the maker notes share: where it finds
// each value, and how it says it ended.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/tiff/IfdWalk.h"

namespace tavik::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kByte = 1, kAscii = 2, kShort = 3;

struct RawEntry {
  std::uint16_t tag;
  std::uint16_t format;
  std::uint32_t count;
  std::uint32_t valueField;
};

void putLe(Bytes& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An Intel-order directory at position 0 that states `count` entries and holds `entries`.
Bytes directory(std::uint16_t count, const std::vector<RawEntry>& entries) {
  Bytes out;
  putLe(out, count, 2);
  for (const RawEntry& e : entries) {
    putLe(out, e.tag, 2);
    putLe(out, e.format, 2);
    putLe(out, e.count, 4);
    putLe(out, e.valueField, 4);
  }
  return out;
}

std::vector<RawEntry> shorts(int n) {
  std::vector<RawEntry> entries;
  for (int i = 1; i <= n; ++i) entries.push_back({static_cast<std::uint16_t>(i), kShort, 1, 0});
  return entries;
}

// Takes every entry with no value bytes, and refuses the value of tag `refused`.
struct Recorder {
  std::uint16_t refused = 0;
  std::vector<IfdEntry> taken;

  void table(const IfdTable&) {}
  std::optional<std::span<const std::uint8_t>> value(const IfdEntry&) {
    return std::span<const std::uint8_t>();
  }
  bool take(const IfdEntry& entry, std::span<const std::uint8_t>) {
    taken.push_back(entry);
    return entry.tag != refused;
  }
  std::vector<std::uint16_t> tags() const {
    std::vector<std::uint16_t> out;
    for (const IfdEntry& e : taken) out.push_back(e.tag);
    return out;
  }
};

TEST(IfdWalk, SaysHowTheWalkOfADirectoryEnded) {
  struct Case {
    const char* label;
    Bytes bytes;
    IfdPlace place;
    std::uint16_t refused;
    WalkOutcome outcome;
    std::vector<std::uint16_t> tags;
  };
  const Case cases[] = {
      {"every entry", directory(3, shorts(3)), {}, 0, WalkOutcome::Walked, {1, 2, 3}},
      {"a count past the end, table checked whole",
       directory(5, shorts(3)),
       {},
       0,
       WalkOutcome::Malformed,
       {}},
      {"a count past the end, entries checked one by one",
       directory(5, shorts(3)),
       {0, 0, 0, TableCheck::EachEntry},
       0,
       WalkOutcome::Truncated,
       {1, 2, 3}},
      {"no room for the count", Bytes{0x01}, {}, 0, WalkOutcome::Malformed, {}},
      {"a table below position 0", directory(3, shorts(3)), {-2, 1}, 0, WalkOutcome::Malformed, {}},
      {"a refused value", directory(3, shorts(3)), {}, 2, WalkOutcome::ValueRefused, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bytes::ByteReader in(c.bytes, bytes::ByteOrder::Little);
    WalkBudget budget;
    Recorder recorder{c.refused, {}};
    EXPECT_EQ(walkIfd(in, c.place, budget, nullptr, recorder), c.outcome);
    EXPECT_EQ(recorder.tags(), c.tags);
  }
}

TEST(IfdWalk, EndsWhenTheSharedBudgetIsSpent) {
  const Bytes bytes = directory(2, shorts(2));
  bytes::ByteReader in(bytes, bytes::ByteOrder::Little);

  WalkBudget entries;
  for (int i = 0; i < kMaxDirectoryEntries - 1; ++i) ASSERT_TRUE(entries.takeEntry());
  Recorder first;
  EXPECT_EQ(walkIfd(in, {}, entries, nullptr, first), WalkOutcome::EntriesSpent);
  EXPECT_EQ(first.tags(), std::vector<std::uint16_t>{1});

  struct OneByteValues : Recorder {
    std::optional<std::span<const std::uint8_t>> value(const IfdEntry&) {
      return std::span<const std::uint8_t>(byte);
    }
    std::uint8_t byte[1] = {0};
  };
  WalkBudget valueBytes;
  ASSERT_TRUE(valueBytes.takeValueBytes(kMaxValueBytes - 1));
  OneByteValues second;
  EXPECT_EQ(walkIfd(in, {}, valueBytes, nullptr, second), WalkOutcome::ValueBytesSpent);
  EXPECT_EQ(second.tags(), std::vector<std::uint16_t>{1});
}

TEST(IfdWalk, WalksADirectoryOnlyOnce) {
  const Bytes bytes = directory(1, shorts(1));
  bytes::ByteReader in(bytes, bytes::ByteOrder::Little);
  WalkBudget budget;
  VisitedDirectories visited;
  Recorder recorder;
  EXPECT_EQ(walkIfd(in, {}, budget, &visited, recorder), WalkOutcome::Walked);
  EXPECT_EQ(walkIfd(in, {}, budget, &visited, recorder), WalkOutcome::AlreadyWalked);
  // The same bytes seen through another base are another directory.
  EXPECT_EQ(walkIfd(in, {2, -2, -2}, budget, &visited, recorder), WalkOutcome::Walked);
  EXPECT_EQ(recorder.tags(), (std::vector<std::uint16_t>{1, 1}));
}

TEST(IfdWalk, FindsValuesInTheEntryOrAtTheirOffset) {
  const Bytes bytes = directory(4, {
                                       {1, kShort, 2, 0xAAAA'BBBB},
                                       {2, kAscii, 8, 20},
                                       {3, kAscii, 8, 0xFFFF'FFF0},
                                       {4, kByte, 0x8000'0001, 30},
                                   });
  bytes::ByteReader in(bytes, bytes::ByteOrder::Little);
  WalkBudget budget;
  Recorder recorder;
  ASSERT_EQ(walkIfd(in, {0, 0, 5}, budget, nullptr, recorder), WalkOutcome::Walked);
  ASSERT_EQ(recorder.taken.size(), 4U);
  const IfdEntry& inEntry = recorder.taken[0];
  EXPECT_EQ(inEntry.at, 2U);
  EXPECT_EQ(inEntry.size, 4U);
  EXPECT_EQ(inEntry.valueAt, std::optional<std::uint64_t>(10));
  EXPECT_EQ(recorder.taken[1].valueAt, std::optional<std::uint64_t>(25));
  // A stored offset of 2^31 or more counts back from the base; below position 0 is no place.
  EXPECT_EQ(recorder.taken[2].valueOffset, -16);
  EXPECT_EQ(recorder.taken[2].valueAt, std::nullopt);
  // The component count is unsigned: its byte count stays positive and the value lies at its
  // offset.
  EXPECT_EQ(recorder.taken[3].size, 0x8000'0001U);
  EXPECT_EQ(recorder.taken[3].valueAt, std::optional<std::uint64_t>(35));
}

}  // namespace
}  // namespace tavik::media
