// The show command: the six dates of items, and the decoded EXIF tags of photos.
#pragma once

#include <cstdio>

#include "cli/Arguments.h"
#include "engine/Engine.h"

namespace tavik::cli {

// Writes the dates of each operand of `request` to `out` in the format asked. An item that
// cannot be read is named on `err` with its error code and left out. Returns the number of
// such items. The engine's options are changed so that every date kind is read.
int runShow(engine::Engine& engine, const Request& request, std::FILE* out, std::FILE* err);

}  // namespace tavik::cli
