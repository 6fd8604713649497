#include "media/photo/TimgData.h"

#include <algorithm>
#include <optional>

#include "media/containers/ContainerLimits.h"

namespace tavik::media {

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
  m_saveRefused = false;
  m_container = ContainerKind::Unknown;
  m_outcome = {};
  m_jpegOffset = 0;
  m_location.reset();
  m_segments.clear();
  m_xmpPlace.reset();
  m_xmpAsRead.clear();
  m_xmp.clear();
  m_xmpDates.clear();
  m_xmpRead = false;
  m_xmpPatched.clear();
  m_file.reset();
}

std::span<const std::uint8_t> TimgData::exifBytes() const {
  if (m_exifSection == 0) return {};
  return section(m_exifSection).bytes;
}

bool TimgData::fail(MediaProblem problem) {
  m_outcome = mediaProblem(problem);
  return false;
}

bool TimgData::failInFileSystem() {
  m_outcome = fileSystemProblem(m_fs.lastFailure());
  return false;
}

bool TimgData::failChanged() {
  m_outcome = fileSystemProblem({platform::FsError::ContentChanged, 0});
  return false;
}

bool TimgData::ReadImageFile(const std::string& path) {
  Reset();
  if (!m_fs.exists(path)) {
    m_outcome = fileSystemProblem({platform::FsError::NotFound, 0});
    return false;
  }
  std::shared_ptr<platform::InputFile> file = m_fs.openForReading(path);
  std::vector<std::uint8_t> head;
  std::uint64_t size = 0;
  if (!file || !file->read(0, kDetectBytes, head) || !m_fs.fileSize(path, size)) {
    m_sourcePath = path;
    m_errorText = kTextIllegalConstruction;
    // Kept open: the save's checks read the same head again.
    m_file = std::move(file);
    return failInFileSystem();
  }
  return readOpened(path, std::move(file), size, detectContainer(head));
}

bool TimgData::readOpened(const std::string& path, std::shared_ptr<platform::InputFile> file,
                          std::uint64_t size, ContainerKind container) {
  Reset();
  m_sourcePath = path;
  m_errorText = kTextNotExif;
  // Kept open: the save's checks read the same head again.
  m_file = std::move(file);
  m_container = container;
  ReadResult result = ReadResult::NotFound;
  if (m_container == ContainerKind::Jpeg) {
    result = scanJpeg(m_file, 0);
    m_fromJpeg = result == ReadResult::Found;
  } else if (m_container != ContainerKind::Unknown) {
    result = readContainer(size);
  }
  if (result == ReadResult::CannotOpen) m_errorText = kTextIllegalConstruction;
  if (result != ReadResult::Found) {
    // Where the read did not say more, it found no EXIF data or could not read the file.
    if (m_outcome.ok()) {
      return result == ReadResult::CannotOpen ? failInFileSystem() : fail(MediaProblem::NoExif);
    }
    return false;
  }
  m_errorText = kTextNone;
  m_outcome = {};
  return true;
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

const ExifSegment* TimgData::segmentAt(std::uint64_t pos) const {
  for (const ExifSegment& segment : m_segments) {
    if (pos >= segment.start && pos - segment.start < segment.length) return &segment;
  }
  return nullptr;
}

std::span<const std::uint8_t> TimgData::bytesAt(std::uint64_t pos, std::uint64_t count) const {
  const ExifSegment* segment = segmentAt(pos);
  if (segment == nullptr) return {};
  const std::uint64_t left = segment->start + segment->length - pos;
  return exifBytes().subspan(static_cast<std::size_t>(pos),
                             static_cast<std::size_t>(std::min(count, left)));
}

bool TimgData::inTiffData(std::uint64_t pos, std::uint64_t count) const {
  const ExifSegment* segment = segmentAt(pos);
  return segment != nullptr && pos >= segment->tiffStart &&
         bytes::fits(segment->start + segment->length, pos, count);
}

std::vector<platform::BytePatch> TimgData::plannedPatches(std::vector<std::size_t>* encoded) const {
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
  const std::span<const std::uint8_t> now = exifBytes();
  std::vector<platform::BytePatch> patches;
  for (const auto& [first, last] : joined) {
    // A patch lies in one segment: a date text is only patched inside one.
    const ExifSegment* segment = segmentAt(first);
    if (segment == nullptr) continue;
    if (!segment->fileOffset) {
      if (encoded != nullptr) {
        encoded->push_back(static_cast<std::size_t>(segment - m_segments.data()));
      }
      continue;
    }
    const auto from = static_cast<std::ptrdiff_t>(first);
    const auto to = static_cast<std::ptrdiff_t>(last + 1);
    patches.push_back({*segment->fileOffset + (first - segment->start),
                       {m_exifAsRead.begin() + from, m_exifAsRead.begin() + to},
                       {now.begin() + from, now.begin() + to}});
  }
  if (encoded != nullptr) {
    std::ranges::sort(*encoded);
    encoded->erase(std::unique(encoded->begin(), encoded->end()), encoded->end());
  }
  return patches;
}

bool TimgData::SaveImageWithExif(const std::string& path,
                                 platform::FileSystem::ReplaceReport& report) {
  report = {};
  m_outcome = {};
  if (m_fromJpeg) return SaveJpegWithExif(path);
  if (path != m_sourcePath || m_saveRefused || m_segments.empty()) {
    return fail(MediaProblem::NotSafe);
  }
  std::vector<std::size_t> encoded;
  std::vector<platform::BytePatch> patches = plannedPatches(&encoded);
  for (const platform::BytePatch& patch : patches) {
    const ExifSegment* segment = nullptr;
    for (const ExifSegment& s : m_segments) {
      if (s.fileOffset && patch.offset >= *s.fileOffset &&
          patch.offset - *s.fileOffset < s.length) {
        segment = &s;
      }
    }
    if (segment == nullptr) return fail(MediaProblem::NotSafe);
    if (segment->writeMode == WriteMode::NotWritable) return fail(MediaProblem::CrcMismatch);
  }
  // The segments decoded from a PNG text chunk: an uncompressed one takes the new digits where
  // its old ones lie, a compressed one is encoded anew.
  std::vector<std::size_t> rewritten;
  for (const std::size_t index : encoded) {
    if (m_segments[index].writeMode == WriteMode::RewriteChunk) {
      rewritten.push_back(index);
      continue;
    }
    if (m_segments[index].writeMode != WriteMode::InPlaceWithCrc) {
      return fail(MediaProblem::CrcMismatch);
    }
    const auto digits = profileDigitPatches(index);
    if (!digits) return false;
    patches.insert(patches.end(), digits->begin(), digits->end());
  }
  // The packet's patches lie in its place, which PatchXmpDates left alone when not writable.
  const std::vector<platform::BytePatch> xmp = xmpPatches();
  if (!xmp.empty() && !xmpWritable()) return fail(MediaProblem::CrcMismatch);
  patches.insert(patches.end(), xmp.begin(), xmp.end());
  const auto crcs = crcPatches(patches);
  if (!crcs) return false;
  patches.insert(patches.end(), crcs->begin(), crcs->end());
  std::ranges::sort(patches, {}, &platform::BytePatch::offset);
  if (!rewritten.empty()) return rewriteWithChunks(path, patches, rewritten, report);
  return m_fs.patchFile(path, patches) || failInFileSystem();
}

const std::vector<XmpDateProperty>& TimgData::xmpDates() {
  if (!m_xmpRead && m_xmpPlace && m_xmpPlace->length <= kMaxXmpBytes) {
    m_xmpRead = true;
    if (m_fs.readBytes(m_sourcePath, m_xmpPlace->fileOffset,
                       static_cast<std::size_t>(m_xmpPlace->length), m_xmp) &&
        m_xmp.size() == m_xmpPlace->length) {
      m_xmpAsRead = m_xmp;
      m_xmpDates = findXmpDates(m_xmp).properties;
    } else {
      m_xmp.clear();
    }
  }
  return m_xmpDates;
}

std::vector<XmpDateProperty> TimgData::PatchXmpDates(XmpDateKind kind,
                                                     const XmpDateChange& change) {
  std::vector<XmpDateProperty> left;
  for (const XmpDateProperty& property : xmpDates()) {
    if (property.kind != kind) continue;
    const auto text = xmpWritable() ? changeXmpDate(property, change) : std::nullopt;
    if (!text || !bytes::fits(m_xmp.size(), property.offset, text->size())) {
      left.push_back(property);
      continue;
    }
    std::ranges::copy(*text, m_xmp.begin() + static_cast<std::ptrdiff_t>(property.offset));
    m_xmpPatched.emplace_back(property.offset, property.offset + text->size());
  }
  return left;
}

bool TimgData::xmpWritable() const {
  return m_xmpPlace && (!m_xmpPlace->pngChunk || m_xmpPlace->pngChunk->crcValid);
}

std::vector<platform::BytePatch> TimgData::xmpPatches() const {
  std::vector<platform::BytePatch> patches;
  if (!m_xmpPlace) return patches;
  for (const auto& [from, to] : m_xmpPatched) {
    const auto start = static_cast<std::ptrdiff_t>(from);
    const auto end = static_cast<std::ptrdiff_t>(to);
    platform::BytePatch patch{m_xmpPlace->fileOffset + from,
                              {m_xmpAsRead.begin() + start, m_xmpAsRead.begin() + end},
                              {m_xmp.begin() + start, m_xmp.begin() + end}};
    if (patch.expected != patch.replacement) patches.push_back(std::move(patch));
  }
  return patches;
}

}  // namespace tavik::media
