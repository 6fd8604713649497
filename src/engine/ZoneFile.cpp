#include "engine/ZoneFile.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "bytes/ByteReader.h"

namespace tavik::engine {
namespace {

using bytes::ByteReader;

constexpr std::uint64_t kHeaderSize = 44;
// Far above what any zone has (a few hundred transitions, some dozen types, 27 leap seconds),
// far below what would cost time or memory.
constexpr std::uint32_t kMaxTransitions = 50'000;
constexpr std::uint32_t kMaxTypes = 256;  // a transition names its type in one byte
constexpr std::uint32_t kMaxDesignationBytes = 4096;
constexpr std::uint32_t kMaxLeapSeconds = 1000;
constexpr std::uint64_t kMaxFooterBytes = 512;
// Transition times beyond this are clamped, so that moving them by a leap-second correction
// cannot overflow; they lie far outside every range a query reaches.
constexpr std::int64_t kFarSeconds = std::int64_t{1} << 62;

struct Counts {
  std::uint32_t utLocal = 0;
  std::uint32_t standardWall = 0;
  std::uint32_t leapSeconds = 0;
  std::uint32_t transitions = 0;
  std::uint32_t types = 0;
  std::uint32_t designationBytes = 0;
};

struct Header {
  std::uint8_t version = 0;
  Counts counts;
};

bool knownVersion(std::uint8_t version) {
  return version == 0 || version == '2' || version == '3' || version == '4';
}

std::optional<Header> readHeader(ByteReader& reader, std::uint64_t at) {
  constexpr std::string_view kMagic = "TZif";
  const auto magic = reader.bytes(at, kMagic.size());
  if (reader.failed() || !std::equal(magic.begin(), magic.end(), kMagic.begin())) {
    return std::nullopt;
  }
  Header header;
  header.version = reader.u8(at + 4);
  Counts& c = header.counts;
  c.utLocal = reader.u32(at + 20);
  c.standardWall = reader.u32(at + 24);
  c.leapSeconds = reader.u32(at + 28);
  c.transitions = reader.u32(at + 32);
  c.types = reader.u32(at + 36);
  c.designationBytes = reader.u32(at + 40);
  if (reader.failed() || !knownVersion(header.version)) return std::nullopt;
  const bool indicatorsFit = (c.utLocal == 0 || c.utLocal == c.types) &&
                             (c.standardWall == 0 || c.standardWall == c.types);
  const bool withinLimits = c.types >= 1 && c.types <= kMaxTypes && c.designationBytes >= 1 &&
                            c.designationBytes <= kMaxDesignationBytes &&
                            c.transitions <= kMaxTransitions && c.leapSeconds <= kMaxLeapSeconds;
  if (!indicatorsFit || !withinLimits) return std::nullopt;
  return header;
}

// The size of a data block whose times take `width` bytes; the limits keep it far from overflow.
std::uint64_t blockSize(const Counts& c, std::uint64_t width) {
  return std::uint64_t{c.transitions} * (width + 1) + std::uint64_t{c.types} * 6 +
         c.designationBytes + std::uint64_t{c.leapSeconds} * (width + 4) + c.standardWall +
         c.utLocal;
}

std::int64_t readTime(ByteReader& reader, std::uint64_t at, std::uint64_t width) {
  return width == 4 ? std::int64_t{static_cast<std::int32_t>(reader.u32(at))}
                    : static_cast<std::int64_t>(reader.u64(at));
}

struct Block {
  std::int32_t initialOffset = 0;
  std::vector<ZoneChange> changes;
};

// The data block at `at`, checked for consistency.
std::optional<Block> readBlock(ByteReader& reader, std::uint64_t at, const Counts& c,
                               std::uint64_t width) {
  if (!reader.holds(at, blockSize(c, width))) return std::nullopt;
  const std::uint64_t indicesAt = at + std::uint64_t{c.transitions} * width;
  const std::uint64_t typesAt = indicesAt + c.transitions;
  const std::uint64_t designationsAt = typesAt + std::uint64_t{c.types} * 6;
  const std::uint64_t leapsAt = designationsAt + c.designationBytes;
  const std::uint64_t standardWallAt = leapsAt + std::uint64_t{c.leapSeconds} * (width + 4);
  const std::uint64_t utLocalAt = standardWallAt + c.standardWall;

  std::vector<std::int32_t> offsets(c.types);
  for (std::uint32_t i = 0; i < c.types; ++i) {
    const std::uint64_t record = typesAt + std::uint64_t{i} * 6;
    const auto offset = static_cast<std::int32_t>(reader.u32(record));
    const std::uint8_t isDaylight = reader.u8(record + 4);
    const std::uint8_t designation = reader.u8(record + 5);
    if (offset < -kMaxZoneOffset || offset > kMaxZoneOffset || isDaylight > 1 ||
        designation >= c.designationBytes) {
      return std::nullopt;
    }
    offsets[i] = offset;
  }
  for (std::uint32_t i = 0; i < c.standardWall; ++i) {
    if (reader.u8(standardWallAt + i) > 1) return std::nullopt;
  }
  // A UT indicator of 1 needs a standard-time indicator of 1.
  for (std::uint32_t i = 0; i < c.utLocal; ++i) {
    const std::uint8_t ut = reader.u8(utLocalAt + i);
    if (ut > 1 || (ut == 1 && (c.standardWall == 0 || reader.u8(standardWallAt + i) != 1))) {
      return std::nullopt;
    }
  }

  struct Leap {
    std::int64_t occurrence;
    std::int32_t correction;
  };
  std::vector<Leap> leaps(c.leapSeconds);
  for (std::uint32_t i = 0; i < c.leapSeconds; ++i) {
    const std::uint64_t record = leapsAt + std::uint64_t{i} * (width + 4);
    leaps[i] = {readTime(reader, record, width),
                static_cast<std::int32_t>(reader.u32(record + width))};
    if (i > 0 && leaps[i].occurrence <= leaps[i - 1].occurrence) return std::nullopt;
  }

  Block block;
  block.initialOffset = offsets[0];
  block.changes.reserve(c.transitions);
  std::size_t leap = 0;
  std::int32_t correction = 0;
  for (std::uint32_t i = 0; i < c.transitions; ++i) {
    const std::int64_t time = readTime(reader, at + std::uint64_t{i} * width, width);
    const std::uint8_t type = reader.u8(indicesAt + i);
    if (type >= c.types) return std::nullopt;
    if (i > 0 && time <= readTime(reader, at + std::uint64_t{i - 1} * width, width)) {
      return std::nullopt;
    }
    // Times on a leap-second scale count the leap seconds inserted before them.
    while (leap < leaps.size() && leaps[leap].occurrence <= time) {
      correction = leaps[leap++].correction;
    }
    const std::int64_t utc = std::clamp(time, -kFarSeconds, kFarSeconds) - correction;
    if (!block.changes.empty() && utc < block.changes.back().utc) return std::nullopt;
    block.changes.push_back({utc, offsets[type]});
  }
  if (reader.failed()) return std::nullopt;
  return block;
}

// The footer "\nTZ\n" at `at`: an empty TZ gives no rule.
std::optional<std::optional<PosixZoneRule>> readFooter(ByteReader& reader, std::uint64_t at) {
  if (reader.u8(at) != '\n') return std::nullopt;
  const auto rest = reader.upTo(at + 1, kMaxFooterBytes + 1);
  const auto newline = std::find(rest.begin(), rest.end(), std::uint8_t{'\n'});
  if (newline == rest.end()) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(rest.data()),
                              static_cast<std::size_t>(newline - rest.begin()));
  if (text.empty()) return std::optional<PosixZoneRule>();
  const auto rule = parsePosixZoneRule(text);
  if (!rule) return std::nullopt;
  return std::optional<PosixZoneRule>(rule);
}

}  // namespace

std::optional<ZoneRules> parseTzif(std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes, bytes::ByteOrder::Big);
  const auto first = readHeader(reader, 0);
  if (!first) return std::nullopt;
  if (first->version == 0) {
    auto block = readBlock(reader, kHeaderSize, first->counts, 4);
    if (!block) return std::nullopt;
    return ZoneRules(block->initialOffset, std::move(block->changes), std::nullopt);
  }
  const std::uint64_t secondAt = kHeaderSize + blockSize(first->counts, 4);
  const auto second = readHeader(reader, secondAt);
  if (!second || second->version != first->version) return std::nullopt;
  const std::uint64_t blockAt = secondAt + kHeaderSize;
  auto block = readBlock(reader, blockAt, second->counts, 8);
  if (!block) return std::nullopt;
  auto footer = readFooter(reader, blockAt + blockSize(second->counts, 8));
  if (!footer) return std::nullopt;
  return ZoneRules(block->initialOffset, std::move(block->changes), *footer);
}

}  // namespace tavik::engine
