// The single-item operations of the main window: open (read the source date) and save.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

// With `startRun` the run state is reset first. False when the item cannot be read, when the
// source is an EXIF kind whose read failed, or when there is no single source kind.
bool ReadFileSourceDate(Engine& engine, const std::string& path, bool startRun,
                        DateTimeValue& value);
bool ReadDirSourceDate(Engine& engine, const std::string& path, bool startRun,
                       DateTimeValue& value);

// Writes `value` into every target kind. With `startRun` the run state is reset and, with
// OptUndo, an undo entry opened first.
bool SaveFileDate(Engine& engine, const std::string& path, bool startRun, DateTimeValue value);
// Only the file-system kinds of a directory are written; with none of them a target, false and
// nothing written.
bool SaveDirDate(Engine& engine, const std::string& path, bool startRun, DateTimeValue value);

}  // namespace tavik::engine
