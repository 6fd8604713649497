// TimgData in a JPEG file (and the JPEG preview of a RAF file): the scan of its sections before
// the first scan, the EXIF section taken from its APP1 sections and the XMP packet from another,
// and the writes of the patched date texts in place or with dates added.
#include <algorithm>
#include <array>
#include <optional>

#include "media/jpeg/FileCursor.h"
#include "media/jpeg/JpegCheck.h"
#include "media/jpeg/JpegMarkers.h"
#include "media/photo/PatchApply.h"
#include "media/photo/TimgData.h"

namespace tavik::media {
namespace {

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

// The identifier an XMP packet's APP1 section begins with.
constexpr std::string_view kXmpIdentifier{"http://ns.adobe.com/xap/1.0/\0", 29};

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

}  // namespace

TimgData::ReadResult TimgData::metadataResult() const {
  return HasMetadata() ? ReadResult::Found : ReadResult::NotFound;
}

TimgData::ReadResult TimgData::scanJpeg(std::shared_ptr<platform::InputFile> file,
                                        std::uint64_t offset) {
  m_jpegOffset = offset;
  FileCursor in(std::move(file), offset);
  std::uint8_t soi[2] = {};
  const bool complete = in.next(soi[0]) && in.next(soi[1]);
  if (in.failed()) return ReadResult::CannotOpen;
  if (!complete || soi[0] != jpeg::kPrefix || soi[1] != jpeg::kSoi) return ReadResult::NotFound;

  m_sectionCount = 0;
  while (m_sectionCount < kMaxSections) {
    // Any number of fill bytes, none included, may precede the marker code. The end of the
    // file before a whole marker and length ends the section list.
    std::uint8_t marker = jpeg::kPrefix;
    while (marker == jpeg::kPrefix) {
      if (!in.next(marker)) return metadataResult();
    }
    std::uint8_t hi = 0;
    std::uint8_t lo = 0;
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
      case jpeg::kEoi:
      case jpeg::kSos:
        return metadataResult();
      case jpeg::kApp0:
        m_app0Section = m_sectionCount;
        break;
      case jpeg::kApp1:
        // A failure in the first directory ends the scan; later sections are not read.
        if (!takeApp1Section()) {
          fail(MediaProblem::UnreadableDirectory);
          return ReadResult::NotFound;
        }
        break;
      case jpeg::kApp13:
        if (m_iptcSection == 0) m_iptcSection = m_sectionCount;
        break;
      case jpeg::kCom:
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
  const tSection& app1 = slot(current);
  const std::span<const std::uint8_t> payload = std::span(app1.bytes).subspan(2);
  if (!m_xmpPlace && payload.size() > kXmpIdentifier.size() &&
      std::equal(kXmpIdentifier.begin(), kXmpIdentifier.end(), payload.begin())) {
    m_xmpPlace = XmpPlace{app1.fileOffset + 2 + kXmpIdentifier.size(),
                          payload.size() - kXmpIdentifier.size(), std::nullopt};
  }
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
  const tSection& section = slot(number);
  m_segments.assign(1, ExifSegment{0, section.bytes.size(), static_cast<std::uint64_t>(kExifBase),
                                   section.fileOffset, WriteMode::InPlace, std::nullopt});
  return runExifHeaderStep(section.bytes);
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

bool TimgData::SaveJpegWithExif(const std::string& path) {
  m_outcome = {};
  if (!m_fromJpeg || path != m_sourcePath || m_saveRefused) return fail(MediaProblem::NotSafe);
  m_fs.clearFailure();
  if (!(m_file ? jpegHeaderDecodes(m_file, m_jpegOffset)
               : jpegHeaderDecodes(m_fs, path, m_jpegOffset))) {
    // The check reads the header: a failing read is the file system's.
    if (m_fs.lastFailure().error != platform::FsError::None) return failInFileSystem();
    return fail(MediaProblem::JpegHeaderBroken);
  }
  std::vector<platform::BytePatch> patches = plannedPatches();
  const std::vector<platform::BytePatch> xmp = xmpPatches();
  patches.insert(patches.end(), xmp.begin(), xmp.end());
  std::ranges::sort(patches, {}, &platform::BytePatch::offset);
  return m_fs.patchFile(path, patches) || failInFileSystem();
}

bool TimgData::SaveJpegWithAddedDates(const std::string& path, const DatesToAdd& add,
                                      platform::FileSystem::ReplaceReport& report) {
  report = {};
  m_outcome = {};
  // A raw file's preview is not the file: only a JPEG file of its own takes new sections.
  if (m_container != ContainerKind::Jpeg || path != m_sourcePath || m_saveRefused) {
    return fail(MediaProblem::NotSafe);
  }
  std::uint64_t size = 0;
  std::vector<std::uint8_t> content;
  if (!m_fs.fileSize(path, size)) return failInFileSystem();
  if (size > kMaxRewrittenFileBytes) return fail(MediaProblem::TooLarge);
  if (!m_fs.readBytes(path, 0, static_cast<std::size_t>(size), content)) return failInFileSystem();
  std::vector<platform::BytePatch> patches = plannedPatches();
  const std::vector<platform::BytePatch> xmp = xmpPatches();
  patches.insert(patches.end(), xmp.begin(), xmp.end());
  if (content.size() != size || !applyPatches(patches, 0, content)) return failChanged();

  std::optional<SectionPlace> existing;
  std::optional<std::vector<std::uint8_t>> payload;
  if (m_exifSection != 0 && hasExifIdentifier(section(m_exifSection).bytes)) {
    const tSection& exif = section(m_exifSection);
    existing = SectionPlace{exif.fileOffset - 2, exif.bytes.size() + 2};
    // The section as it now lies in the content, its date texts patched.
    const auto payloadStart = content.begin() + static_cast<std::ptrdiff_t>(exif.fileOffset + 2);
    payload =
        addToExifPayload(std::span<const std::uint8_t>(&*payloadStart, exif.bytes.size() - 2), add);
  } else {
    // An APP1 section of another kind (a maker's own data) stays as it is, beside the new one.
    payload = newExifPayload(add);
  }
  if (!payload) return fail(MediaProblem::CannotAddDates);
  const auto rewritten = withExifSection(content, existing, *payload);
  if (!rewritten) return fail(MediaProblem::CannotAddDates);
  if (!jpegHeaderDecodes(*rewritten)) return fail(MediaProblem::JpegHeaderBroken);
  return m_fs.replaceFile(path, *rewritten, report) || failInFileSystem();
}

}  // namespace tavik::media
