// The getters and patches of the three EXIF date tags.
#include "exif/DateText.h"
#include "exif/ImageData.h"
#include "exif/ImageInfo.h"

namespace tavik::exif {

double TImageInfo::fetchDate(std::int64_t pos) const {
  if (pos <= 0) return 0;
  return dateTextValue(bytesFrom(owner.exifBytes(), pos, kDateTextLength));
}

bool TImageInfo::patchDate(std::int64_t pos, std::uint64_t size, double value) {
  if (pos <= 0) return true;
  const auto text = formatDateText(value);
  if (!text || size < kDateTextLength) return false;
  return owner.patchExifBytes(pos, *text);
}

double TImageInfo::FetchDateTime() const { return fetchDate(dateTimePos); }
double TImageInfo::FetchDateTimeOriginal() const { return fetchDate(originalPos); }
double TImageInfo::FetchDateTimeDigitized() const { return fetchDate(digitizedPos); }

bool TImageInfo::PatchDateTime(double value) { return patchDate(dateTimePos, dateTimeSize, value); }
bool TImageInfo::PatchDateTimeOriginal(double value) {
  return patchDate(originalPos, originalSize, value);
}
bool TImageInfo::PatchDateTimeDigitized(double value) {
  return patchDate(digitizedPos, digitizedSize, value);
}

}  // namespace tavik::exif
