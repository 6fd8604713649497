// The check made before date texts are written into a file: the file must be a JPEG stream
// whose header, up to and including the first scan's header, decodes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/FileSystem.h"

namespace tavik::media {

// Reads the markers of the JPEG stream at `offset` of the file (0 for a JPEG file; a raw file's
// preview lies further in) up to the end of the first scan header (never the image data, and at
// most kMaxJpegHeaderBytes) and lets the system's decoder decode that header. False for anything
// that is not such a stream, and when the file cannot be read.
bool jpegHeaderDecodes(platform::FileSystem& fs, const std::string& path, std::uint64_t offset = 0);
// The same through a file already open.
bool jpegHeaderDecodes(std::shared_ptr<platform::InputFile> file, std::uint64_t offset);

// The decoding step alone, on bytes in memory that begin with the SOI marker.
bool jpegHeaderDecodes(std::span<const std::uint8_t> header);

// The most header bytes the check reads before it gives up on finding the first scan.
inline constexpr std::uint64_t kMaxJpegHeaderBytes = 16u << 20;

}  // namespace tavik::media
