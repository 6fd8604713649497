// The getters and patches of the three EXIF date tags.
#include "exif/DateText.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"

namespace tavik::exif {

double TImageInfo::fetchDate(std::optional<std::uint64_t> pos) const {
  if (!pos) return 0;
  return dateTextValue(m_whole.upTo(*pos, kDateTextLength));
}

bool TImageInfo::patchable(std::uint64_t pos, std::uint64_t size) const {
  const std::uint64_t first = pos;
  const std::uint64_t last = pos + kDateTextLength - 1;
  if (!owner.inTiffData(first, kDateTextLength)) return false;
  for (const Region& r : m_regions) {
    if (r.last < first || r.first > last) continue;
    // The date's own value is a region of its own; any other that its text would reach is not.
    const bool itself = !r.table && r.first == pos && r.last == pos + size - 1;
    if (!itself) return false;
  }
  return true;
}

bool TImageInfo::patchDate(const std::vector<DateCopy>& copies, double value) {
  if (copies.empty()) return true;
  const auto text = formatDateText(value);
  if (!text) return false;
  for (const DateCopy& copy : copies) {
    if (copy.size < kDateTextLength || !copy.pos || !m_whole.holds(*copy.pos, kDateTextLength)) {
      return false;
    }
    if (!patchable(*copy.pos, copy.size)) {
      // A date whose bytes would land on the file's structure is never written, and nothing
      // else of the file either: it stays as it is.
      owner.refuseSave();
      return false;
    }
  }
  for (const DateCopy& copy : copies) {
    if (!owner.patchExifBytes(*copy.pos, *text)) return false;
  }
  return true;
}

double TImageInfo::FetchDateTime() const { return fetchDate(dateTimePos); }
double TImageInfo::FetchDateTimeOriginal() const { return fetchDate(originalPos); }
double TImageInfo::FetchDateTimeDigitized() const { return fetchDate(digitizedPos); }

bool TImageInfo::PatchDateTime(double value) { return patchDate(dateTimeCopies, value); }
bool TImageInfo::PatchDateTimeOriginal(double value) { return patchDate(originalCopies, value); }
bool TImageInfo::PatchDateTimeDigitized(double value) { return patchDate(digitizedCopies, value); }

}  // namespace tavik::exif
