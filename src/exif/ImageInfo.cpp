/*
 * Walks the directories of an EXIF section through the shared IFD walk, with a visitor that
 * records each entry table's position range, hands out value bytes and passes each entry to
 * recordEntry. recordEntry notes the range of any value longer than the inline bytes and decodes
 * the entry when the build mode asks for it. applyTagEffect then sets the dimensions, texts, date
 * positions and date copies, or starts a sub-directory or maker-note walk, and the entry is kept
 * in the tag list. The walk budget and the set of visited directories carry over between walks of
 * one object; WalkSegment starts the set afresh but keeps the budget.
 */
#include "exif/ImageInfo.h"

#include <algorithm>

#include "exif/ImageData.h"
#include "exif/TagTables.h"
#include "exif/Tags.h"

namespace tavik::exif {
namespace {

// Cut lengths for the Make and Model texts and for the ExifVersion bytes that applyTagEffect
// keeps.
constexpr std::size_t kMakeTextLength = 32;
constexpr std::size_t kModelTextLength = 40;
constexpr std::size_t kVersionTextLength = 6;
constexpr std::size_t kUsualTagCount = 128;

}  // namespace

// Tells the shared directory walk what the entries of an EXIF directory mean.
struct TImageInfo::DirectoryVisitor {
  TImageInfo& info;
  // Passed on to recordEntry, so the sub-directories this directory's entries name are walked with
  // the same base.
  std::int64_t base;
  int dirType;

  // Records the entry table, from its first to its last byte, as a taken region, so a date patch
  // that would land on it can be refused.
  void table(const IfdTable& t) {
    info.m_regions.push_back({info.global(t.at), info.global(t.last()), true});
  }
  // No value when the entry declares zero bytes, and empty bytes when it names no place; otherwise
  // m_reader.upTo gives the bytes from valueAt, at most entry.size of them.
  std::optional<std::span<const std::uint8_t>> value(const IfdEntry& entry) const {
    if (entry.size == 0) return std::nullopt;
    if (!entry.valueAt) return std::span<const std::uint8_t>();
    return info.m_reader.upTo(*entry.valueAt, entry.size);
  }
  // A false from recordEntry, meaning a value failed to decode, goes back to the walk.
  bool take(const IfdEntry& entry, std::span<const std::uint8_t> raw) {
    return info.recordEntry(entry, raw, base, dirType);
  }
};

TImageInfo::TImageInfo(TimgData& imageData, BuildMode mode, bytes::ByteReader reader)
    : owner(imageData), buildMode(mode), m_reader(reader), m_whole(reader) {
  // Room for the entries of a camera's photo, maker note included, so the list rarely grows.
  if (keeps()) m_tagList.reserve(kUsualTagCount);
}

// Each call starts at `offset`, uses `base` for both base fields and checks the whole entry table.
// m_budget and m_visited carry over between calls, so nested and repeated walks share one limit
// and one record of the directories seen.
WalkOutcome TImageInfo::WalkDirectory(std::int32_t offset, std::int64_t base, int dirType) {
  DirectoryVisitor visitor{*this, base, dirType};
  const WalkOutcome outcome =
      walkIfd(m_reader, IfdPlace{offset, base, base, TableCheck::WholeTable}, m_budget, &m_visited,
              visitor);
  if (outcome == WalkOutcome::Malformed) owner.setErrorText(kTextIllegalDirectory);
  return outcome;
}

// m_segmentStart and m_reader switch to the segment, while m_whole reads the owner's whole EXIF
// section in the segment's byte order.
WalkOutcome TImageInfo::WalkSegment(std::uint64_t start, bytes::ByteReader segment,
                                    std::int32_t firstDirectory, std::int64_t base, int dirType) {
  m_segmentStart = start;
  m_reader = segment;
  // Directories are told apart by their segment's offsets: the set starts afresh.
  m_visited.clear();
  m_whole = bytes::ByteReader(owner.exifBytes(), segment.order());
  return WalkDirectory(firstDirectory, base, dirType);
}

bool TImageInfo::recordEntry(const IfdEntry& entry, std::span<const std::uint8_t> raw,
                             std::int64_t base, int dirType) {
  // Values of at most kInlineValueBytes sit inside the entry and are not recorded. A longer value
  // at offset 100 with 20 bytes read is recorded as global(100) to global(119).
  if (entry.size > kInlineValueBytes && !raw.empty()) {
    m_regions.push_back({global(*entry.valueAt), global(*entry.valueAt + raw.size() - 1), false});
  }
  // A decoded entry names the place of its value only where that lies in the section.
  const std::optional<std::uint64_t> valuePos =
      entry.valueAt && m_reader.holds(*entry.valueAt, 0) ? global(entry.valueAt) : std::nullopt;
  // In Checked mode only tags whose table row has a formatter are decoded; the others get a
  // default DecodedTag.
  const bool decoding = decodes() && (buildMode != BuildMode::Checked ||
                                      LookupTagRow(entry.tag, dirType).formatter != nullptr);
  DecodedTag decoded =
      decoding ? DecodeTagEntry(entry.tag, entry.format, raw, dirType, valuePos, valueContext())
               : DecodedTag{};
  // Returns before applyTagEffect and AddTag, so a failed entry sets no field and is not kept.
  if (decoded.status != ValueStatus::kOk) return false;
  applyTagEffect(entry, raw, decoded.entry.valueText, base);
  if (keeps()) AddTag(std::move(decoded.entry));
  return true;
}

void TImageInfo::applyTagEffect(const IfdEntry& entry, std::span<const std::uint8_t> raw,
                                std::string_view text, std::int64_t base) {
  // A later occurrence of a tag overwrites what an earlier one set.
  switch (entry.tag) {
    case kTagImageWidth:
    case kTagExifImageWidth:
      // NumericValue may give a fraction, which rounds half to even: 1023.5 gives 1024 and 1022.5
      // gives 1022.
      pixelWidth = roundHalfToEven(NumericValue(raw, entry.format, bigEndian()));
      break;
    case kTagImageLength:
    case kTagExifImageLength:
      pixelHeight = roundHalfToEven(NumericValue(raw, entry.format, bigEndian()));
      break;
    case kTagMake:
      makeText = text.substr(0, kMakeTextLength);
      break;
    case kTagModel:
      modelText = text.substr(0, kModelTextLength);
      break;
    case kTagDateTime:
      // Position and size keep the last occurrence, while every occurrence is appended to the
      // copies a patch rewrites.
      dateTimePos = global(entry.valueAt);
      dateTimeSize = entry.size;
      dateTimeCopies.push_back({global(entry.valueAt), entry.size});
      break;
    case kTagDateTimeOriginal:
      originalPos = global(entry.valueAt);
      originalSize = entry.size;
      originalCopies.push_back({global(entry.valueAt), entry.size});
      break;
    case kTagDateTimeDigitized:
      digitizedPos = global(entry.valueAt);
      digitizedSize = entry.size;
      digitizedCopies.push_back({global(entry.valueAt), entry.size});
      break;
    case kTagOffsetTime:
    case kTagOffsetTimeOriginal:
    case kTagOffsetTimeDigitized:
      // The three offset-time tags have consecutive numbers, so the tag minus kTagOffsetTime
      // indexes 0 to 2; the sub-second tags below work the same way.
      offsetCopies[entry.tag - kTagOffsetTime].push_back({global(entry.valueAt), entry.size});
      break;
    case kTagSubSecTime:
    case kTagSubSecTimeOriginal:
    case kTagSubSecTimeDigitized:
      subSecCopies[entry.tag - kTagSubSecTime].push_back({global(entry.valueAt), entry.size});
      break;
    case kTagXmpPacket:
      // Only the first XMP value longer than the inline bytes is kept, together with
      // m_segmentStart.
      if (!xmpValue && entry.size > kInlineValueBytes) {
        xmpValue = XmpValue{entry.valueOffset, entry.size, m_segmentStart};
      }
      break;
    case kTagExifVersion:
      // At most kVersionTextLength bytes, copied as they are without decoding.
      versionText.assign(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(
                                                        std::min(raw.size(), kVersionTextLength)));
      break;
    case kTagSubIfds:
    case kTagExifOffset:
    case kTagInteroperabilityOffset:
      // These offset tags walk their target as a main directory with the same base.
      walkSubDirectory(entry.valueAt, base, kMainDirectory);
      break;
    case kTagGpsInfo:
      walkSubDirectory(entry.valueAt, base, kGpsDirectory);
      break;
    case kTagMakerNote:
      // The bytes and position are set first because makerNoteStep reads them.
      makerNoteBytes.assign(raw.begin(), raw.end());
      makerNotePos = global(entry.valueAt);
      makerNoteStep();
      break;
    default:
      break;
  }
}

void TImageInfo::walkSubDirectory(std::optional<std::uint64_t> valuePos, std::int64_t base,
                                  int dirType) {
  // Only the first offset of the value is followed.
  if (!valuePos || !m_reader.holds(*valuePos, sizeof(std::uint32_t)) ||
      m_depth >= kMaxDirectoryDepth)
    return;
  // u32 reads in the reader's byte order.
  const auto offset = static_cast<std::int32_t>(m_reader.u32(*valuePos));
  ++m_depth;
  // However the sub-directory ends, it ends alone; what it recorded stays.
  static_cast<void>(WalkDirectory(offset, base, dirType));
  --m_depth;
}

int TImageInfo::AddTag(TTagEntry&& entry) {
  // Entries with tag number 0 are dropped; the returned index then points at the previous last
  // entry, or is -1 when the list is empty.
  if (entry.tagNumber != 0) m_tagList.push_back(std::move(entry));
  return tagCount() - 1;
}

int TImageInfo::FindTag(std::string_view name) const {
  // Linear search in walk order, so the first of several entries with the same name wins.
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
