// The system's JPEG decoder, asked whether the header of a JPEG stream decodes: libjpeg on
// Linux, the Windows Imaging Component on Windows.
#pragma once

#include <cstdint>
#include <span>

namespace tavik::platform {

enum class JpegHeaderCheck : std::uint8_t {
  Decodes,        // the decoder read the header and found an image in it
  DoesNotDecode,  // the decoder refused the header
  NoDecoder,      // no decoder could be had, so nothing could be checked
};

// `header` begins with the SOI marker and ends after the first scan's header.
JpegHeaderCheck checkJpegHeader(std::span<const std::uint8_t> header);

}  // namespace tavik::platform
