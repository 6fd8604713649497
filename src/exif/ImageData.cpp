#include "exif/ImageData.h"

#include <algorithm>
#include <array>
#include <optional>

#include "exif/FileCursor.h"
#include "exif/JpegCheck.h"

namespace tavik::exif {
namespace {

constexpr int kMarkerEoi = 0xD9;
constexpr int kMarkerSos = 0xDA;
constexpr int kMarkerApp0 = 0xE0;
constexpr int kMarkerApp1 = 0xE1;
constexpr int kMarkerApp13 = 0xED;
constexpr int kMarkerCom = 0xFE;

// An APP1 section found later than this slot is dropped.
constexpr int kLastExifSlot = 5;
// Without metadata among the sections before it, the scan stops at this one.
constexpr int kGiveUpSlot = 5;

// The EXIF section's bytes: two length bytes, "Exif", two zero bytes, then the TIFF header.
constexpr std::array<std::uint8_t, 5> kExifIdentifier = {'E', 'x', 'i', 'f', 0};
constexpr std::uint64_t kIdentifierPos = 2;
constexpr std::uint64_t kByteOrderPos = 8;
constexpr std::uint64_t kFirstDirectoryOffsetPos = 12;
constexpr std::int64_t kExifBase = 8;  // position 8 holds the TIFF header's first byte
// The usual first directory, right behind the TIFF header; a stated offset of 0 means it.
constexpr std::int32_t kUsualFirstDirectory = 8;
// A TIFF file is read from offset 8, so position 0 is file offset 8 and offset X position X - 8.
constexpr std::uint64_t kTiffFirstDirectoryOffset = 8;
constexpr std::int64_t kTiffBase = -8;

bool hasExifIdentifier(std::span<const std::uint8_t> bytes) {
  const auto id = bytes::ByteReader(bytes).upTo(kIdentifierPos, kExifIdentifier.size());
  return std::ranges::equal(id, kExifIdentifier);
}

// The byte order a TIFF header's first two bytes name; nullopt for anything but "II" and "MM".
std::optional<bytes::ByteOrder> tiffByteOrder(std::span<const std::uint8_t> mark) {
  if (mark.size() < 2 || mark[0] != mark[1]) return std::nullopt;
  if (mark[0] == 'I') return bytes::ByteOrder::Little;
  if (mark[0] == 'M') return bytes::ByteOrder::Big;
  return std::nullopt;
}

std::string lowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

}  // namespace

TimgData::TimgData(platform::FileSystem& fs, BuildMode buildMode, char decimalSeparator)
    : m_fs(fs), m_buildMode(buildMode), m_decimalSeparator(decimalSeparator) {
  Reset();
}

TimgData::~TimgData() = default;

bool TimgData::HasMetadata() const {
  return m_exifSection != 0 || m_commentSection != 0 || m_iptcSection != 0;
}

void TimgData::Reset() {
  m_sectionCount = 0;
  m_exifSection = m_iptcSection = m_commentSection = m_app0Section = 0;
  m_sourcePath.clear();
  m_errorText.clear();
  m_exifInfo.reset();
  m_fromJpeg = false;
  m_exifAsRead.clear();
  m_patched.clear();
  m_tiffStart = 0;
  m_saveRefused = false;
}

std::span<const std::uint8_t> TimgData::exifBytes() const {
  if (m_exifSection == 0) return {};
  return section(m_exifSection).bytes;
}

bool TimgData::ReadImageFile(const std::string& path) {
  Reset();
  if (!m_fs.exists(path)) return false;
  m_sourcePath = path;
  m_errorText = kTextNotExif;
  const std::string ext = lowerExtension(path);
  ReadResult result = ReadResult::NotFound;
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe") {
    result = scanJpeg(path);
    m_fromJpeg = result == ReadResult::Found;
  } else if (ext == ".tif" || ext == ".tiff" || ext == ".nef") {
    result = readTiff(path);
  }
  if (result == ReadResult::CannotOpen) m_errorText = kTextIllegalConstruction;
  if (result != ReadResult::Found) return false;
  m_errorText = kTextNone;
  return true;
}

TimgData::ReadResult TimgData::metadataResult() const {
  return HasMetadata() ? ReadResult::Found : ReadResult::NotFound;
}

TimgData::ReadResult TimgData::scanJpeg(const std::string& path) {
  FileCursor in(m_fs, path);
  std::uint8_t soi[2] = {};
  const bool complete = in.next(soi[0]) && in.next(soi[1]);
  if (in.failed()) return ReadResult::CannotOpen;
  if (!complete || soi[0] != 0xFF || soi[1] != 0xD8) return ReadResult::NotFound;

  m_sectionCount = 0;
  while (m_sectionCount < kMaxSections) {
    // Any number of fill bytes, none included, may precede the marker code. The end of the
    // file before a whole marker and length ends the section list.
    std::uint8_t marker = 0xFF;
    while (marker == 0xFF) {
      if (!in.next(marker)) return metadataResult();
    }
    std::uint8_t hi = 0, lo = 0;
    if (!in.next(hi) || !in.next(lo)) return metadataResult();
    const int length = hi << 8 | lo;
    // A length below its own two bytes is no section; the list cannot be followed further.
    if (length < 2) return metadataResult();

    ++m_sectionCount;
    tSection& s = slot(m_sectionCount);
    s.marker = marker;
    s.length = length;
    s.fileOffset = in.offset() - 2;
    s.bytes.assign({hi, lo});
    if (!in.append(static_cast<std::size_t>(length - 2), s.bytes)) continue;

    if (m_sectionCount == kGiveUpSlot && !HasMetadata()) return ReadResult::NotFound;
    switch (marker) {
      case kMarkerEoi:
      case kMarkerSos:
        return metadataResult();
      case kMarkerApp0:
        m_app0Section = m_sectionCount;
        break;
      case kMarkerApp1:
        // A failure in the first directory ends the scan; later sections are not read.
        if (!takeApp1Section()) return ReadResult::NotFound;
        break;
      case kMarkerApp13:
        if (m_iptcSection == 0) m_iptcSection = m_sectionCount;
        break;
      case kMarkerCom:
        m_commentSection = m_sectionCount;
        break;
      default:
        break;
    }
  }
  return metadataResult();
}

bool TimgData::takeApp1Section() {
  const int current = m_sectionCount;
  // A later APP1 replaces the EXIF section only when it carries the EXIF identifier and the
  // one taken so far does not (an XMP packet before the EXIF data, say).
  const bool replaces = m_exifSection != 0 && hasExifIdentifier(slot(current).bytes) &&
                        !hasExifIdentifier(slot(m_exifSection).bytes);
  if (current > kLastExifSlot || (m_exifSection != 0 && !replaces)) {
    --m_sectionCount;  // dropped: the next section reuses the slot
    return true;
  }
  return takeExifSection(current);
}

bool TimgData::takeExifSection(int number) {
  m_exifSection = number;
  m_tiffStart = static_cast<std::uint64_t>(kExifBase);
  return runExifHeaderStep(slot(number).bytes);
}

bool TimgData::runExifHeaderStep(std::span<const std::uint8_t> section) {
  const bool identified = hasExifIdentifier(section);
  const auto order = tiffByteOrder(bytes::ByteReader(section).upTo(kByteOrderPos, 2));
  if (!identified || !order) {
    // Without a valid header the section holds no directories: its directory object reads none.
    m_exifInfo = std::make_unique<TImageInfo>(*this, m_buildMode,
                                              bytes::ByteReader({}, bytes::ByteOrder::Little));
    m_errorText = identified ? kTextInvalidAlignment : kTextIncorrectHeader;
    return true;
  }
  bytes::ByteReader reader(section, *order);
  m_exifInfo = std::make_unique<TImageInfo>(*this, m_buildMode, reader);
  // Offsets are taken as signed numbers, as every offset of the walk.
  const auto ifd0 = static_cast<std::int32_t>(reader.u32(kFirstDirectoryOffsetPos));
  const WalkOutcome outcome =
      m_exifInfo->WalkDirectory(ifd0 == 0 ? kUsualFirstDirectory : ifd0, kExifBase, kMainDirectory);
  if (outcome == WalkOutcome::ValueRefused) return false;
  m_exifInfo->AddFocalLength35();
  return true;
}

TimgData::ReadResult TimgData::readTiff(const std::string& path) {
  std::vector<std::uint8_t> header;
  if (!m_fs.readBytes(path, 0, kTiffFirstDirectoryOffset, header)) return ReadResult::CannotOpen;
  if (header.size() < kTiffFirstDirectoryOffset) return ReadResult::NotFound;
  const auto order = tiffByteOrder(header);
  if (!order) return ReadResult::NotFound;

  // The first directory is taken at offset 8, whatever the header says.
  tSection& s = slot(1);
  if (!m_fs.readBytes(path, kTiffFirstDirectoryOffset, kTiffReadBytes, s.bytes)) {
    return ReadResult::NotFound;
  }
  s.marker = 0;
  s.length = static_cast<int>(s.bytes.size());
  s.fileOffset = kTiffFirstDirectoryOffset;
  m_sectionCount = 1;
  m_exifSection = 1;
  m_exifInfo = std::make_unique<TImageInfo>(*this, m_buildMode, bytes::ByteReader(s.bytes, *order));
  m_exifInfo->fromTiff = true;
  const WalkOutcome outcome = m_exifInfo->WalkDirectory(
      static_cast<std::int32_t>(kTiffFirstDirectoryOffset), kTiffBase, kMainDirectory);
  if (outcome == WalkOutcome::ValueRefused) return ReadResult::NotFound;
  m_exifInfo->AddFocalLength35();
  return ReadResult::Found;
}

bool TimgData::patchExifBytes(std::uint64_t pos, std::span<const std::uint8_t> bytes) {
  if (m_exifSection == 0 || bytes.empty()) return false;
  std::vector<std::uint8_t>& section = slot(m_exifSection).bytes;
  if (!bytes::fits(section.size(), pos, bytes.size())) return false;
  if (m_patched.empty()) m_exifAsRead = section;
  std::ranges::copy(bytes, section.begin() + static_cast<std::ptrdiff_t>(pos));
  m_patched.emplace_back(pos, pos + bytes.size() - 1);
  return true;
}

std::vector<platform::BytePatch> TimgData::plannedPatches() const {
  // Overlapping ranges are joined, so that every byte is written once with its final value.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges = m_patched;
  std::ranges::sort(ranges);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> joined;
  for (const auto& r : ranges) {
    if (!joined.empty() && r.first <= joined.back().second + 1) {
      joined.back().second = std::max(joined.back().second, r.second);
    } else {
      joined.push_back(r);
    }
  }
  const tSection& s = section(m_exifSection);
  std::vector<platform::BytePatch> patches;
  for (const auto& [first, last] : joined) {
    const auto from = static_cast<std::ptrdiff_t>(first);
    const auto to = static_cast<std::ptrdiff_t>(last + 1);
    patches.push_back({s.fileOffset + first,
                       {m_exifAsRead.begin() + from, m_exifAsRead.begin() + to},
                       {s.bytes.begin() + from, s.bytes.begin() + to}});
  }
  return patches;
}

bool TimgData::SaveJpegWithExif(const std::string& path) {
  if (!m_fromJpeg || path != m_sourcePath || m_saveRefused) return false;
  if (!jpegHeaderDecodes(m_fs, path)) return false;
  return m_fs.patchFile(path, plannedPatches());
}

}  // namespace tavik::exif
