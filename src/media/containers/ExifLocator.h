// Finds the EXIF data of a photo file in whatever container holds it: the container is told from
// the first bytes, never from the name, then its locator (ContainerLocators.h) finds the TIFF
// structures, or the JPEG stream to scan.
//
// Only the first kDetectBytes, the headers on the way and the few bytes that are checked are
// read: never the image data, so a large raw or HEIF file costs about what a small JPEG does.
// Nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "media/containers/ContainerLocation.h"
#include "platform/FileSystem.h"

namespace tavik::media {

// The EXIF data of an open file of `fileSize` bytes. JPEG files give ScanAsJpeg with the whole
// file; a BigTIFF file gives Unsupported.
ExifLocation locateExif(platform::InputFile& input, std::uint64_t fileSize);
// The same for a file already told to be of container `kind` (classifyMedia).
ExifLocation locateExif(platform::InputFile& input, std::uint64_t fileSize, ContainerKind kind);

// The same for the file at `path`; ReadFailed when it cannot be opened or sized.
ExifLocation locateExif(platform::FileSystem& fs, const std::string& path);

}  // namespace tavik::media
