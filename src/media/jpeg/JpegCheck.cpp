#include "media/jpeg/JpegCheck.h"

#include <vector>

#include "media/jpeg/FileCursor.h"
#include "media/jpeg/JpegMarkers.h"
#include "platform/JpegHeaderDecoder.h"

namespace tavik::media {
namespace {

// Reads the stream from `offset` up to the end of the first scan header into `header`.
bool readHeader(FileCursor in, std::uint64_t offset, std::vector<std::uint8_t>& header) {
  std::uint8_t byte = 0;
  while (in.offset() - offset < kMaxJpegHeaderBytes && in.next(byte)) {
    header.push_back(byte);
    if (header.size() == 2) {
      if (header[0] != jpeg::kPrefix || header[1] != jpeg::kSoi) return false;
      continue;
    }
    if (header.size() < 2 || byte != jpeg::kPrefix) continue;
    // A marker: fill bytes, then its code, then (except for the standalone ones) a length.
    std::uint8_t code = jpeg::kPrefix;
    while (code == jpeg::kPrefix) {
      if (!in.next(code)) return false;
      header.push_back(code);
    }
    if (code == jpeg::kEoi) return false;
    if (jpeg::standsAlone(code)) continue;
    std::uint8_t hi = 0;
    std::uint8_t lo = 0;
    if (!in.next(hi) || !in.next(lo)) return false;
    header.push_back(hi);
    header.push_back(lo);
    const auto length = static_cast<std::size_t>(hi << 8 | lo);
    if (length < 2) return false;
    const std::size_t before = header.size();
    if (!in.append(length - 2, header) || header.size() - before != length - 2) return false;
    if (code == jpeg::kSos) return true;
  }
  return false;
}

}  // namespace

bool jpegHeaderDecodes(std::span<const std::uint8_t> header) {
  return !header.empty() && platform::checkJpegHeader(header) == platform::JpegHeaderCheck::Decodes;
}

bool jpegHeaderDecodes(platform::FileSystem& fs, const std::string& path, std::uint64_t offset) {
  std::vector<std::uint8_t> header;
  return readHeader(FileCursor(fs, path, offset), offset, header) && jpegHeaderDecodes(header);
}

bool jpegHeaderDecodes(std::shared_ptr<platform::InputFile> file, std::uint64_t offset) {
  std::vector<std::uint8_t> header;
  return readHeader(FileCursor(std::move(file), offset), offset, header) &&
         jpegHeaderDecodes(header);
}

}  // namespace tavik::media
