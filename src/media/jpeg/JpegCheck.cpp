#include "media/jpeg/JpegCheck.h"

#include <csetjmp>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "media/jpeg/FileCursor.h"
#include "media/jpeg/JpegMarkers.h"

namespace tavik::media {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back out of the
// decoding instead of letting the library end the process.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg is C: its fatal errors must not return, and an exception must not cross its frames,
// so the decoder jumps back to decodeHeader.
[[noreturn]] void onFatalError(j_common_ptr cinfo) {
  // NOLINTNEXTLINE(cert-err52-cpp)
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void onMessage(j_common_ptr) {}

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
};

// The decoder lives in the caller, so its state stays defined after a jump back here; nothing
// with a destructor lives in this frame.
bool decodeHeader(Decoder& decoder, std::span<const std::uint8_t> header) {
  if (setjmp(decoder.errors.jump) != 0) return false;  // NOLINT(cert-err52-cpp)
  jpeg_create_decompress(&decoder.cinfo);
  jpeg_mem_src(&decoder.cinfo, header.data(), static_cast<unsigned long>(header.size()));
  return jpeg_read_header(&decoder.cinfo, TRUE) == JPEG_HEADER_OK;
}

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
  if (header.empty()) return false;
  Decoder decoder{};
  decoder.cinfo.err = jpeg_std_error(&decoder.errors.pub);
  decoder.errors.pub.error_exit = onFatalError;
  decoder.errors.pub.output_message = onMessage;
  const bool decoded = decodeHeader(decoder, header);
  jpeg_destroy_decompress(&decoder.cinfo);
  return decoded;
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
