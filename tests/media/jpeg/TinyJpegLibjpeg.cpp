// The tiny image encoded and photos decoded with libjpeg-turbo.
#include <cstdlib>
#include <memory>
#include <stdexcept>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "JpegFixture.h"
#include "TinyJpeg.h"

namespace tavik::testing {
namespace {

constexpr int kImageSide = 16;

}  // namespace

Bytes encodeTinyJpeg() {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = kImageSide;
  cinfo.image_height = kImageSide;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  cinfo.write_JFIF_header = FALSE;  // the tests choose the sections in front themselves
  jpeg_start_compress(&cinfo, TRUE);
  unsigned char row[kImageSide];
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < kImageSide; ++x) {
      row[x] =
          static_cast<unsigned char>((x * 16 + static_cast<int>(cinfo.next_scanline) * 8) & 0xFF);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(out, &std::free);
  if (size < 4 || out[0] != 0xFF || out[1] != 0xD8) throw std::runtime_error("encoding failed");
  return Bytes(out + 2, out + size);
}

namespace {

// libjpeg ends the process on an error unless its handler leaves: this one throws.
[[noreturn]] void throwDecodeError(j_common_ptr) { throw std::runtime_error("decoding failed"); }

}  // namespace

Bytes decodedPixels(const Bytes& jpeg) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  errors.error_exit = &throwDecodeError;
  jpeg_create_decompress(&cinfo);
  const std::unique_ptr<jpeg_decompress_struct, decltype(&jpeg_destroy_decompress)> owned(
      &cinfo, &jpeg_destroy_decompress);
  Bytes pixels;
  try {
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) *
                               static_cast<std::size_t>(cinfo.output_components);
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  } catch (const std::runtime_error&) {
    return {};
  }
  return pixels;
}

}  // namespace tavik::testing
