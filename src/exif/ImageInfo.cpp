#include "exif/ImageInfo.h"

#include <algorithm>

#include "exif/ImageData.h"
#include "exif/Tags.h"

namespace tavik::exif {
namespace {

constexpr std::int64_t kEntrySize = 12;
constexpr std::size_t kMakeTextLength = 32;
constexpr std::size_t kModelTextLength = 40;
constexpr std::size_t kVersionTextLength = 6;
constexpr std::size_t kUsualTagCount = 128;

}  // namespace

TImageInfo::TImageInfo(TimgData& imageData, int mode) : owner(imageData), buildMode(mode) {
  // Room for the entries of a camera's photo, maker note included, so the list rarely grows.
  if (keeps()) m_tagList.reserve(kUsualTagCount);
}

bool TImageInfo::WalkDirectory(std::int64_t start, std::int64_t base, int dirType) {
  m_visited.emplace(base, start);
  clearReadFailure();
  const std::uint16_t count = Read16(start);
  if (readFailed() || !holds(start, 2 + static_cast<std::uint64_t>(kEntrySize) * count)) {
    owner.setErrorText(kTextIllegalDirectory);
    return true;
  }
  // The table, its count and the link to the next directory after it.
  m_regions.push_back({start, start + 2 + kEntrySize * count + 4 - 1, true});
  for (std::int64_t i = 0; i < count; ++i) {
    if (!m_budget.takeEntry()) return true;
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
    if (!m_budget.takeValueBytes(entry.raw.size())) return true;
    if (size > 4 && !entry.raw.empty()) {
      m_regions.push_back({entry.valuePos,
                           entry.valuePos + static_cast<std::int64_t>(entry.raw.size()) - 1,
                           false});
    }

    // Positions inside the section always fit an int; one outside it denotes no byte.
    const int valuePos = holds(entry.valuePos, 0) ? static_cast<int>(entry.valuePos) : 0;
    DecodedTag decoded = decodes() ? DecodeTagEntry(entry.tag, entry.format, entry.raw, dirType,
                                                    valuePos, valueContext())
                                   : DecodedTag{};
    if (decoded.status != ValueStatus::kOk) return false;
    applyTagEffect(entry, size, decoded.entry.valueText, base);
    if (keeps()) AddTag(std::move(decoded.entry));
  }
  return true;
}

void TImageInfo::applyTagEffect(const RawEntry& entry, std::uint64_t size, std::string_view text,
                                std::int64_t base) {
  // A later occurrence of a tag overwrites what an earlier one set.
  switch (entry.tag) {
    case kTagImageWidth:
    case kTagExifImageWidth:
      pixelWidth = roundHalfToEven(NumericValue(entry.raw, entry.format, bigEndian));
      break;
    case kTagImageLength:
    case kTagExifImageLength:
      pixelHeight = roundHalfToEven(NumericValue(entry.raw, entry.format, bigEndian));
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
      dateTimeCopies.push_back({entry.valuePos, size});
      break;
    case kTagDateTimeOriginal:
      originalPos = entry.valuePos;
      originalSize = size;
      originalCopies.push_back({entry.valuePos, size});
      break;
    case kTagDateTimeDigitized:
      digitizedPos = entry.valuePos;
      digitizedSize = size;
      digitizedCopies.push_back({entry.valuePos, size});
      break;
    case kTagExifVersion:
      versionText.assign(entry.raw.begin(),
                         entry.raw.begin() + static_cast<std::ptrdiff_t>(
                                                 std::min(entry.raw.size(), kVersionTextLength)));
      break;
    case kTagSubIfds:
    case kTagExifOffset:
    case kTagInteroperabilityOffset:
      walkSubDirectory(entry.valuePos, base, kMainDirectory);
      break;
    case kTagGpsInfo:
      walkSubDirectory(entry.valuePos, base, kGpsDirectory);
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
  // A failure inside the sub-directory ends it alone; what it recorded stays.
  static_cast<void>(WalkDirectory(start, base, dirType));
  --m_depth;
}

int TImageInfo::AddTag(TTagEntry&& entry) {
  if (entry.tagNumber != 0) m_tagList.push_back(std::move(entry));
  return tagCount() - 1;
}

int TImageInfo::FindTag(std::string_view name) const {
  const auto it = std::ranges::find_if(m_tagList, [&](const TTagEntry& e) {
    return compareNamesIgnoringCase(e.tagName, name) == 0;
  });
  return it == m_tagList.end() ? -1 : static_cast<int>(it - m_tagList.begin());
}

std::string TImageInfo::TagText(std::string_view name) const {
  const int index = FindTag(name);
  return index < 0 ? std::string() : m_tagList[static_cast<std::size_t>(index)].valueText;
}

}  // namespace tavik::exif
