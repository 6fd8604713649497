// The single-item operations of the main window: open (read the source date) and save.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

// An item's source date. With the file-name source and a name whose date has no time,
// `dateOnly`: `value` is midnight of that date, and only its calendar date belongs to the item.
struct SourceDate {
  DateTimeValue value = 0;
  bool dateOnly = false;
};

// With `startRun` the run state is reset first. False when the item cannot be read, when the
// source is an EXIF kind whose read failed, when there is no single source kind, or when the
// source is the file name and the name has no date (counted as NoSource). With the file-name
// source only the name is looked at, not the item.
bool ReadFileSourceDate(Engine& engine, const std::string& path, bool startRun, SourceDate& date);
bool ReadDirSourceDate(Engine& engine, const std::string& path, bool startRun, SourceDate& date);
// The same, with the value alone.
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
