// Zone rules read from zone files made in code: transitions, the footer's rule for later years,
// the wall-clock readings that the clocks skip or repeat, and files that are broken or hostile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DateTimeValue.h"
#include "engine/ZoneFile.h"
#include "engine/ZoneRules.h"

namespace tavik::engine {
namespace {

constexpr std::int32_t kHour = 3600;

// Seconds since 1970 of a date and time read as UTC: an instant, or a wall-clock reading.
std::int64_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return daysFromCivil(year, month, day) * 86'400 + (hour * 60 + minute) * 60 + second;
}

struct LocalType {
  std::int32_t offset = 0;
  std::uint8_t daylight = 0;
  std::uint8_t designation = 0;
};

struct LeapSecond {
  std::int64_t occurrence = 0;
  std::int32_t correction = 0;
};

// One data block of a zone file; the counts in its header follow from the sizes.
struct Block {
  std::vector<std::int64_t> times;
  std::vector<std::uint8_t> typeIndices;
  std::vector<LocalType> types{{}};
  std::string designations{"UTC", 4};
  std::vector<LeapSecond> leaps;
  std::vector<std::uint8_t> standardWall;
  std::vector<std::uint8_t> utLocal;
};

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}
void put64(std::vector<std::uint8_t>& out, std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  put32(out, static_cast<std::uint32_t>(bits >> 32));
  put32(out, static_cast<std::uint32_t>(bits));
}
void putTime(std::vector<std::uint8_t>& out, std::int64_t value, bool wide) {
  if (wide) {
    put64(out, value);
  } else {
    put32(out, static_cast<std::uint32_t>(value));
  }
}

void putBlock(std::vector<std::uint8_t>& out, char version, const Block& b, bool wide) {
  out.insert(out.end(), {'T', 'Z', 'i', 'f', static_cast<std::uint8_t>(version)});
  out.insert(out.end(), 15, 0);
  for (std::size_t count : {b.utLocal.size(), b.standardWall.size(), b.leaps.size(), b.times.size(),
                            b.types.size(), b.designations.size()}) {
    put32(out, static_cast<std::uint32_t>(count));
  }
  for (std::int64_t t : b.times) putTime(out, t, wide);
  out.insert(out.end(), b.typeIndices.begin(), b.typeIndices.end());
  for (const LocalType& type : b.types) {
    put32(out, static_cast<std::uint32_t>(type.offset));
    out.push_back(type.daylight);
    out.push_back(type.designation);
  }
  out.insert(out.end(), b.designations.begin(), b.designations.end());
  for (const LeapSecond& leap : b.leaps) {
    putTime(out, leap.occurrence, wide);
    put32(out, static_cast<std::uint32_t>(leap.correction));
  }
  out.insert(out.end(), b.standardWall.begin(), b.standardWall.end());
  out.insert(out.end(), b.utLocal.begin(), b.utLocal.end());
}

// A version 1 file: its 32-bit block alone.
std::vector<std::uint8_t> tzifV1(const Block& block) {
  std::vector<std::uint8_t> out;
  putBlock(out, '\0', block, false);
  return out;
}

// A file of version 2 or later: the 32-bit block as zic writes it in its slim form (no
// transitions, one type of offset 0), so that only the 64-bit block and the footer tell the zone.
std::vector<std::uint8_t> tzif(const Block& block, const std::string& footer, char version = '2') {
  std::vector<std::uint8_t> out;
  putBlock(out, version, Block{}, false);
  putBlock(out, version, block, true);
  out.push_back('\n');
  out.insert(out.end(), footer.begin(), footer.end());
  out.push_back('\n');
  return out;
}

// Berlin's 2019 changes as transitions, its rule as footer.
Block berlin2019() {
  Block b;
  b.types = {{kHour, 0, 0}, {2 * kHour, 1, 4}};
  b.designations = std::string("CET\0CEST", 9);
  b.times = {at(2019, 3, 31, 1), at(2019, 10, 27, 1)};
  b.typeIndices = {1, 0};
  return b;
}
constexpr const char* kBerlinRule = "CET-1CEST,M3.5.0,M10.5.0/3";

ZoneRules parsed(const std::vector<std::uint8_t>& bytes) {
  auto rules = parseTzif(bytes);
  EXPECT_TRUE(rules.has_value());
  return rules.value_or(ZoneRules::fixed(0));
}

struct OffsetCase {
  const char* what;
  std::int64_t utc;
  std::int32_t offset;
};

TEST(ZoneFile, TransitionsThenTheFooterRuleInEveryVersion) {
  const OffsetCase cases[] = {
      {"before the first transition: the first type", at(2019, 1, 1), kHour},
      {"a second before the spring transition", at(2019, 3, 31, 1) - 1, kHour},
      {"at the spring transition", at(2019, 3, 31, 1), 2 * kHour},
      {"summer", at(2019, 7, 1), 2 * kHour},
      {"at the autumn transition, the last one: the rule agrees", at(2019, 10, 27, 1), kHour},
      {"2040, a second before the rule's spring change", at(2040, 3, 25, 1) - 1, kHour},
      {"2040, the rule's spring change", at(2040, 3, 25, 1), 2 * kHour},
      {"2040, a second before the rule's autumn change", at(2040, 10, 28, 1) - 1, 2 * kHour},
      {"2040, the rule's autumn change", at(2040, 10, 28, 1), kHour},
  };
  for (char version : {'2', '3', '4'}) {
    const ZoneRules zone = parsed(tzif(berlin2019(), kBerlinRule, version));
    for (const OffsetCase& c : cases) {
      SCOPED_TRACE(std::string("version ") + version + ": " + c.what);
      EXPECT_EQ(zone.offsetAt(c.utc), c.offset);
    }
  }
}

TEST(ZoneFile, VersionOneKeepsTheLastTypeAfterItsTransitions) {
  const ZoneRules zone = parsed(tzifV1(berlin2019()));
  EXPECT_EQ(zone.offsetAt(at(2000, 1, 1)), kHour);
  EXPECT_EQ(zone.offsetAt(at(2019, 7, 1)), 2 * kHour);
  EXPECT_EQ(zone.offsetAt(at(2040, 7, 1)), kHour);
}

TEST(ZoneFile, TheWideBlockCarriesTimesBefore1901) {
  Block b;
  b.types = {{3208, 0, 0}, {kHour, 0, 4}};  // local mean time, then standard time
  b.designations = std::string("LMT\0CET", 8);
  b.times = {at(1893, 4, 1) - 3208};
  b.typeIndices = {1};
  const ZoneRules zone = parsed(tzif(b, "CET-1"));
  EXPECT_EQ(zone.offsetAt(at(1880, 1, 1)), 3208);
  EXPECT_EQ(zone.offsetAt(at(1900, 1, 1)), kHour);
}

TEST(ZoneFile, LeapSecondTimesAreMovedToUtc) {
  // Transition times of a zone with leap seconds count the leap seconds before them.
  Block b = berlin2019();
  b.leaps = {{at(2017, 1, 1) + 26, 27}};
  for (std::int64_t& t : b.times) t += 27;
  const ZoneRules zone = parsed(tzif(b, kBerlinRule));
  EXPECT_EQ(zone.offsetAt(at(2019, 3, 31, 1) - 1), kHour);
  EXPECT_EQ(zone.offsetAt(at(2019, 3, 31, 1)), 2 * kHour);
}

struct FooterCase {
  const char* footer;
  const char* what;
  std::int64_t utc;
  std::int32_t offset;
};

TEST(ZoneFile, FooterRulesDecideWithoutTransitions) {
  const FooterCase cases[] = {
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "southern summer", at(2021, 1, 15), 11 * kHour},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "southern winter", at(2021, 7, 15), 10 * kHour},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "a second before 03:00 AEDT in April",
       at(2021, 4, 3, 16) - 1, 11 * kHour},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "03:00 AEDT in April", at(2021, 4, 3, 16), 10 * kHour},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "02:00 AEST in October", at(2021, 10, 2, 16), 11 * kHour},
      {"EST5EDT,M3.2.0,M11.1.0", "a second before the second Sunday of March",
       at(2021, 3, 14, 7) - 1, -5 * kHour},
      {"EST5EDT,M3.2.0,M11.1.0", "02:00 EST on the second Sunday of March", at(2021, 3, 14, 7),
       -4 * kHour},
      {"EST5EDT,M3.2.0,M11.1.0", "02:00 EDT on the first Sunday of November", at(2021, 11, 7, 6),
       -5 * kHour},
      {"<+0330>-3:30", "a fixed offset in minutes", at(2021, 6, 1), 3 * kHour + 1800},
      {"JST-9", "standard time alone", at(2021, 6, 1), 9 * kHour},
      {"<-03>3", "a negative offset", at(2021, 6, 1), -3 * kHour},
      {"AAA0BBB,J60/0,J305/0", "Jn never counts February 29: J60 is March 1",
       at(2020, 2, 29, 23, 59, 59), 0},
      {"AAA0BBB,J60/0,J305/0", "J60 in a leap year", at(2020, 3, 1), kHour},
      {"AAA0BBB,59/0,304/0", "n counts February 29: 59 is February 29 in a leap year",
       at(2020, 2, 29), kHour},
      {"AAA0BBB,59/0,304/0", "59 is March 1 in other years", at(2021, 2, 28, 23, 59, 59), 0},
      {"AAA0BBB,59/0,304/0", "59 is March 1 in other years, at midnight", at(2021, 3, 1), kHour},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "a negative time: 23:00 on the Saturday before",
       at(2024, 3, 31, 1) - 1, -2 * kHour},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "a negative time, the change", at(2024, 3, 31, 1),
       -kHour},
      {"IST-2IDT,M3.4.4/26,M10.5.0", "a time past 24h: Friday 02:00 after the 4th Thursday",
       at(2024, 3, 29) - 1, 2 * kHour},
      {"IST-2IDT,M3.4.4/26,M10.5.0", "a time past 24h, the change", at(2024, 3, 29), 3 * kHour},
      {"EST5EDT,0/0,J365/25", "daylight time all year, at New Year", at(2021, 1, 1), -4 * kHour},
      {"EST5EDT,0/0,J365/25", "daylight time all year, New Year's Eve", at(2021, 12, 31, 23, 30),
       -4 * kHour},
      {"EST5EDT,0/0,J365/25", "daylight time all year, summer", at(2021, 6, 1), -4 * kHour},
  };
  for (const FooterCase& c : cases) {
    SCOPED_TRACE(std::string(c.footer) + ": " + c.what);
    const auto zone = parseTzif(tzif(Block{}, c.footer));
    ASSERT_TRUE(zone.has_value());
    EXPECT_EQ(zone->offsetAt(c.utc), c.offset);
  }
}

struct WallCase {
  const char* what;
  const ZoneRules* zone;
  std::int64_t wall;
  std::int64_t utc;
};

TEST(ZoneRules, WallClockReadingsInGapsAndFolds) {
  const ZoneRules berlin = parsed(tzif(berlin2019(), kBerlinRule));
  const ZoneRules sydney = parsed(tzif(Block{}, "AEST-10AEDT,M10.1.0,M4.1.0/3"));
  const ZoneRules tokyo = ZoneRules::fixed(9 * kHour);
  const WallCase cases[] = {
      {"Berlin 01:30 before the spring gap", &berlin, at(2019, 3, 31, 1, 30),
       at(2019, 3, 31, 0, 30)},
      {"Berlin 02:30 is skipped: read with winter time, so 03:30 CEST", &berlin,
       at(2019, 3, 31, 2, 30), at(2019, 3, 31, 1, 30)},
      {"Berlin 03:30 after the spring gap", &berlin, at(2019, 3, 31, 3, 30),
       at(2019, 3, 31, 1, 30)},
      {"Berlin 02:30 occurs twice in autumn: the first, in summer time", &berlin,
       at(2019, 10, 27, 2, 30), at(2019, 10, 27, 0, 30)},
      {"Berlin 03:30 after the fold", &berlin, at(2019, 10, 27, 3, 30), at(2019, 10, 27, 2, 30)},
      {"Berlin 2040, skipped 02:30 by the footer's rule", &berlin, at(2040, 3, 25, 2, 30),
       at(2040, 3, 25, 1, 30)},
      {"Berlin 2040, repeated 02:30 by the footer's rule", &berlin, at(2040, 10, 28, 2, 30),
       at(2040, 10, 28, 0, 30)},
      {"Berlin 2040, winter", &berlin, at(2040, 1, 10, 12), at(2040, 1, 10, 11)},
      {"Sydney 02:30 skipped in October: read with standard time", &sydney, at(2021, 10, 3, 2, 30),
       at(2021, 10, 2, 16, 30)},
      {"Sydney 02:30 repeated in April: the first, in daylight time", &sydney,
       at(2021, 4, 4, 2, 30), at(2021, 4, 3, 15, 30)},
      {"Sydney in January", &sydney, at(2021, 1, 15, 12), at(2021, 1, 15, 1)},
      {"a fixed offset", &tokyo, at(2021, 1, 1, 9), at(2021, 1, 1)},
  };
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.zone->utcOfWall(c.wall), c.utc);
  }
}

TEST(ZoneRules, FixedOffsetsHoldAtEveryInstant) {
  const ZoneRules zone = ZoneRules::fixed(-(5 * kHour + 1800));
  for (std::int64_t t : {at(1, 1, 1), at(1970, 1, 1), at(2024, 6, 1), at(9999, 12, 31, 23, 59)}) {
    EXPECT_EQ(zone.offsetAt(t), -(5 * kHour + 1800));
    EXPECT_EQ(zone.utcOfWall(t), t + 5 * kHour + 1800);
  }
}

// A good file changed in one place.
struct BrokenCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> withBlock(void (*change)(Block&)) {
  Block b = berlin2019();
  change(b);
  return tzif(b, kBerlinRule);
}

std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::size_t at,
                                  std::vector<std::uint8_t> replacement) {
  std::copy(replacement.begin(), replacement.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

// Where the header of the 64-bit block starts.
std::size_t secondHeader(const std::vector<std::uint8_t>& bytes) {
  const std::string magic = "TZif";
  return static_cast<std::size_t>(
      std::search(bytes.begin() + 1, bytes.end(), magic.begin(), magic.end()) - bytes.begin());
}

TEST(ZoneFile, BrokenAndHostileFilesAreRefused) {
  const std::vector<std::uint8_t> good = tzif(berlin2019(), kBerlinRule);
  const std::size_t wide = secondHeader(good);
  const BrokenCase cases[] = {
      {"empty", {}},
      {"another magic", patched(good, 0, {'T', 'Z', 'i', 'x'})},
      {"an unknown version", patched(patched(good, 4, {'5'}), wide + 4, {'5'})},
      {"the blocks' versions differ", patched(good, wide + 4, {'3'})},
      {"a version 2 header without a second block", patched(tzifV1(Block{}), 4, {'2'})},
      {"a transition count far beyond the bytes",
       patched(good, wide + 32, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"a type count beyond one byte's indices", patched(good, wide + 36, {0, 0, 1, 1})},
      {"no types", withBlock([](Block& b) {
         b.types.clear();
         b.times.clear();
         b.typeIndices.clear();
       })},
      {"no designation bytes", withBlock([](Block& b) { b.designations.clear(); })},
      {"standard/wall indicators neither none nor one a type",
       withBlock([](Block& b) { b.standardWall = {0}; })},
      {"a UT indicator without its standard-time indicator", withBlock([](Block& b) {
         b.standardWall = {0, 0};
         b.utLocal = {1, 0};
       })},
      {"an indicator that is not 0 or 1", withBlock([](Block& b) {
         b.standardWall = {0, 2};
       })},
      {"a transition to a type that does not exist", withBlock([](Block& b) {
         b.typeIndices = {1, 2};
       })},
      {"transitions out of order", withBlock([](Block& b) { std::swap(b.times[0], b.times[1]); })},
      {"two transitions at one instant", withBlock([](Block& b) { b.times[1] = b.times[0]; })},
      {"an offset of -2^31 seconds", withBlock([](Block& b) { b.types[1].offset = INT32_MIN; })},
      {"an offset of 26 hours", withBlock([](Block& b) { b.types[1].offset = 26 * kHour; })},
      {"a daylight flag of 2", withBlock([](Block& b) { b.types[1].daylight = 2; })},
      {"a designation past the designation bytes",
       withBlock([](Block& b) { b.types[1].designation = 9; })},
      {"leap seconds out of order", withBlock([](Block& b) {
         b.leaps = {{at(2017, 1, 1), 27}, {at(2016, 1, 1), 26}};
       })},
      {"a footer without its closing newline",
       [&] {
         auto v = good;
         v.pop_back();
         return v;
       }()},
      {"a footer with daylight time but no rule", tzif(berlin2019(), "CET-1CEST")},
      {"a footer that is no rule", tzif(berlin2019(), "??")},
      {"a footer rule day out of range", tzif(berlin2019(), "CET-1CEST,M13.5.0,M10.5.0/3")},
      {"a footer rule time past 167 hours", tzif(berlin2019(), "CET-1CEST,M3.5.0/168,M10.5.0")},
      {"a footer with text after the rule", tzif(berlin2019(), "CET-1CEST,M3.5.0,M10.5.0/3,x")},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(parseTzif(c.bytes).has_value());
  }
}

TEST(ZoneFile, EveryTruncationIsRefused) {
  for (const auto& file : {tzifV1(berlin2019()), tzif(berlin2019(), kBerlinRule)}) {
    ASSERT_TRUE(parseTzif(file).has_value());
    for (std::size_t size = 0; size < file.size(); ++size) {
      SCOPED_TRACE(size);
      EXPECT_FALSE(parseTzif(std::span(file.data(), size)).has_value());
    }
  }
}

}  // namespace
}  // namespace tavik::engine
