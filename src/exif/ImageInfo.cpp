#include "exif/ImageInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "exif/ImageData.h"
#include "exif/Tags.h"

namespace tavik::exif {
namespace {

constexpr std::int64_t kEntrySize = 12;
constexpr std::size_t kMakeTextLength = 32;
constexpr std::size_t kModelTextLength = 40;
constexpr std::size_t kVersionTextLength = 6;

// The bytes as one unsigned number in the given byte order, cut to its lowest 32 bits and
// taken as signed.
std::int32_t rawInteger(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::uint32_t value = 0;
  if (bigEndian) {
    for (std::uint8_t b : bytes) value = value << 8 | b;
  } else {
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) value = value << 8 | *it;
  }
  return static_cast<std::int32_t>(value);
}

// The numeric value of an entry: integers as one number, rationals as their quotient, other
// formats (and a zero denominator) 0.
double entryNumber(std::uint16_t format, std::span<const std::uint8_t> raw, bool bigEndian) {
  switch (format) {
    case kFormatByte:
    case kFormatShort:
    case kFormatLong:
    case kFormatSignedByte:
    case kFormatSignedShort:
    case kFormatSignedLong:
      return rawInteger(raw, bigEndian);
    case kFormatRational:
    case kFormatSignedRational: {
      const std::int32_t denominator = rawInteger(tEndInd::bytesFrom(raw, 5, 4), bigEndian);
      if (denominator == 0) return 0;
      return static_cast<double>(rawInteger(tEndInd::bytesFrom(raw, 1, 4), bigEndian)) /
             denominator;
    }
    default:
      return 0;
  }
}

// Rounded to the nearest integer, halves to the even neighbour, and kept within int.
int roundedInt(double value) {
  const double r = std::nearbyint(value);
  return static_cast<int>(std::clamp(r, double{std::numeric_limits<int>::min()},
                                     double{std::numeric_limits<int>::max()}));
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

TImageInfo::TImageInfo(TimgData& imageData, int mode) : owner(imageData), buildMode(mode) {}

void TImageInfo::WalkDirectory(std::int64_t start, std::int64_t base, int dirType) {
  m_visited.emplace(base, start);
  clearReadFailure();
  const std::uint16_t count = Read16(start);
  if (readFailed() || !holds(start, 2 + static_cast<std::uint64_t>(kEntrySize) * count)) {
    owner.setErrorText(kTextIllegalDirectory);
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    if (m_entriesLeft == 0) return;
    --m_entriesLeft;
    const std::int64_t e = start + 2 + kEntrySize * i;
    RawEntry entry;
    entry.tag = Read16(e);
    entry.format = Read16(e + 2);
    entry.dirType = dirType;
    // The count is unsigned here, so the byte count can neither overflow nor turn negative.
    const auto components = static_cast<std::uint32_t>(Read32(e + 4));
    const std::uint64_t size =
        static_cast<std::uint64_t>(bytesPerComponent(entry.format)) * components;
    if (size == 0) continue;
    // Values of up to four bytes lie inside the entry itself.
    entry.valuePos = size > 4 ? std::int64_t{Read32(e + 8)} + base : e + 8;
    entry.raw = bytesFrom(owner.exifBytes(), entry.valuePos, size);
    if (entry.raw.size() > m_valueBytesLeft) return;
    m_valueBytesLeft -= entry.raw.size();

    TTagEntry decoded = decodeEntry(entry);
    applyTagEffect(entry, size, decoded.valueText, base);
    if (buildMode == kBuildModeList || buildMode == kBuildModeAll) AddTag(std::move(decoded));
  }
}

void TImageInfo::applyTagEffect(const RawEntry& entry, std::uint64_t size, const std::string& text,
                                std::int64_t base) {
  // A later occurrence of a tag overwrites what an earlier one set.
  switch (entry.tag) {
    case kTagImageWidth:
    case kTagExifImageWidth:
      pixelWidth = roundedInt(entryNumber(entry.format, entry.raw, bigEndian));
      break;
    case kTagImageLength:
    case kTagExifImageLength:
      pixelHeight = roundedInt(entryNumber(entry.format, entry.raw, bigEndian));
      break;
    case kTagMake:
      makeText = text.substr(0, kMakeTextLength);
      break;
    case kTagModel:
      modelText = text.substr(0, kModelTextLength);
      break;
    case kTagDateTime:
      dateTimePos = entry.valuePos;
      dateTimeSize = size;
      break;
    case kTagDateTimeOriginal:
      originalPos = entry.valuePos;
      originalSize = size;
      break;
    case kTagDateTimeDigitized:
      digitizedPos = entry.valuePos;
      digitizedSize = size;
      break;
    case kTagExifVersion:
      versionText.assign(entry.raw.begin(),
                         entry.raw.begin() + static_cast<std::ptrdiff_t>(
                                                 std::min(entry.raw.size(), kVersionTextLength)));
      break;
    case kTagSubIfds:
    case kTagExifOffset:
    case kTagInteroperabilityOffset:
      walkSubDirectory(entry.valuePos, base, kDirMain);
      break;
    case kTagGpsInfo:
      walkSubDirectory(entry.valuePos, base, kDirGps);
      break;
    case kTagMakerNote:
      makerNoteBytes.assign(entry.raw.begin(), entry.raw.end());
      makerNotePos = entry.valuePos;
      makerNoteStep();
      break;
    default:
      break;
  }
}

void TImageInfo::walkSubDirectory(std::int64_t valuePos, std::int64_t base, int dirType) {
  // Only the first offset of the value is followed.
  clearReadFailure();
  const std::int64_t start = std::int64_t{Read32(valuePos)} + base;
  if (readFailed() || m_visited.contains({base, start}) || m_depth >= kMaxDirectoryDepth) return;
  ++m_depth;
  WalkDirectory(start, base, dirType);
  --m_depth;
}

int TImageInfo::AddTag(TTagEntry entry) {
  if (entry.tagNumber != 0) m_tagList.push_back(std::move(entry));
  return tagCount() - 1;
}

int TImageInfo::FindTag(std::string_view name) const {
  const auto it = std::ranges::find_if(
      m_tagList, [&](const TTagEntry& e) { return equalIgnoringCase(e.tagName, name); });
  return it == m_tagList.end() ? -1 : static_cast<int>(it - m_tagList.begin());
}

std::string TImageInfo::TagText(std::string_view name) const {
  const int index = FindTag(name);
  return index < 0 ? std::string() : m_tagList[static_cast<std::size_t>(index)].valueText;
}

}  // namespace tavik::exif
