/*
 * Picks the EXIF locator for a photo file. The path overload opens and sizes the file. The
 * two-argument overload reads the first kDetectBytes, or the whole of a shorter file, and detects
 * the container from them. The three-argument overload then dispatches on that kind to the
 * container's own locator. JPEG is not parsed here: the whole file is handed back as the stream to
 * scan.
 */
#include "media/containers/ExifLocator.h"

#include <algorithm>
#include <vector>

#include "media/containers/ContainerLocators.h"

namespace tavik::media {

ExifLocation locateExif(platform::InputFile& input, std::uint64_t fileSize) {
  ContainerFile file(input, fileSize);
  std::vector<std::uint8_t> first;
  // A file shorter than kDetectBytes is read whole. A failing read returns the file's failure with
  // kind Unknown, as no container has been told yet.
  if (!file.read(0, std::min<std::uint64_t>(kDetectBytes, fileSize), first)) {
    return file.failure(ContainerKind::Unknown);
  }
  return locateExif(input, fileSize, detectContainer(first));
}

ExifLocation locateExif(platform::InputFile& input, std::uint64_t fileSize, ContainerKind kind) {
  ContainerFile file(input, fileSize);
  switch (kind) {
    case ContainerKind::Jpeg: {
      ExifLocation location = locationWith(kind, LocateStatus::ScanAsJpeg);
      location.jpeg = EmbeddedJpeg{0, fileSize};
      return location;
    }
    case ContainerKind::Tiff:
    case ContainerKind::Orf:
    case ContainerKind::Rw2:
      return locateTiffFile(file, kind);
    case ContainerKind::BigTiff:
      return locationWith(kind, LocateStatus::Unsupported);
    case ContainerKind::Heic:
    case ContainerKind::Heif:
    case ContainerKind::Avif:
      return locateInHeif(file, kind);
    case ContainerKind::Cr3:
      return locateInCr3(file);
    case ContainerKind::WebP:
      return locateInWebP(file);
    case ContainerKind::Png:
      return locateInPng(file);
    case ContainerKind::Raf:
      return locateRafPreview(file);
    // Unknown leaves the switch, so every kind without a locator ends in the one UnknownContainer
    // result below.
    case ContainerKind::Unknown:
      break;
  }
  return locationWith(ContainerKind::Unknown, LocateStatus::UnknownContainer);
}

ExifLocation locateExif(platform::FileSystem& fs, const std::string& path) {
  std::uint64_t size = 0;
  const auto file = fs.openForReading(path);
  // Either a failed open or a failed size gives ReadFailed. The size is asked for by path, not
  // from the opened file.
  if (!file || !fs.fileSize(path, size)) {
    return locationWith(ContainerKind::Unknown, LocateStatus::ReadFailed);
  }
  return locateExif(*file, size);
}

}  // namespace tavik::media
