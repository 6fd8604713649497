// The tiny image every test photo carries: its encoded bytes after SOI.
#pragma once

#include "JpegFixture.h"

namespace tavik::testing {

Bytes encodeTinyJpeg();

}  // namespace tavik::testing
