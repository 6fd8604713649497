// The getters and patches of the three EXIF date tags.
#include "exif/DateText.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"

namespace tavik::exif {

double TImageInfo::fetchDate(std::int64_t pos) const {
  if (pos <= 0) return 0;
  return dateTextValue(bytesFrom(owner.exifBytes(), pos, kDateTextLength));
}

bool TImageInfo::patchable(const DateCopy& copy) const {
  const std::int64_t first = copy.pos;
  const std::int64_t last = copy.pos + static_cast<std::int64_t>(kDateTextLength) - 1;
  if (first < owner.tiffStart()) return false;
  for (const Region& r : m_regions) {
    if (r.last < first || r.first > last) continue;
    // The date's own value is a region of its own; any other that its text would reach is not.
    const bool itself = !r.table && r.first == copy.pos &&
                        r.last == copy.pos + static_cast<std::int64_t>(copy.size) - 1;
    if (!itself) return false;
  }
  return true;
}

bool TImageInfo::patchDate(const std::vector<DateCopy>& copies, double value) {
  if (copies.empty()) return true;
  const auto text = formatDateText(value);
  if (!text) return false;
  for (const DateCopy& copy : copies) {
    // A value too short for the text, or cut by the end of the section, is left alone.
    if (copy.size < kDateTextLength || !holds(copy.pos, kDateTextLength)) return false;
    if (!patchable(copy)) {
      // A date whose bytes would land outside the TIFF data or on the file's structure (a
      // crafted file) is never written, and nothing else of the file either: it stays as it is.
      owner.refuseSave();
      return false;
    }
  }
  for (const DateCopy& copy : copies) {
    if (!owner.patchExifBytes(copy.pos, *text)) return false;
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
