#include "platform/JpegHeaderDecoder.h"

#include <csetjmp>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace tavik::platform {
namespace {

// libjpeg reports fatal errors through error_exit, which must not return: jump back out of the
// decoding instead of letting the library end the process.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg is C: an exception must not cross its frames, so the decoder jumps back to
// decodeHeader.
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

}  // namespace

JpegHeaderCheck checkJpegHeader(std::span<const std::uint8_t> header) {
  Decoder decoder{};
  decoder.cinfo.err = jpeg_std_error(&decoder.errors.pub);
  decoder.errors.pub.error_exit = onFatalError;
  decoder.errors.pub.output_message = onMessage;
  const bool decoded = decodeHeader(decoder, header);
  jpeg_destroy_decompress(&decoder.cinfo);
  return decoded ? JpegHeaderCheck::Decodes : JpegHeaderCheck::DoesNotDecode;
}

}  // namespace tavik::platform
