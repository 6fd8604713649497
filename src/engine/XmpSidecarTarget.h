// The XMP sidecars of a file as a target (OptTarget_XmpSidecar): the way to fix the dates of a
// library whose originals stay untouched (read-only files, raw files other programs own).
//
// Each sidecar that belongs to the file (XmpSidecarLookup.h) takes the change in its date
// properties, every other byte kept; a file without one gets a small new sidecar
// "photo.ext.xmp" when a date is set (a shift has nothing to move there). A sidecar that is
// changed is recorded for undo and the journal with its content change first, as every file
// whose content changes; a new one is logged (an undo leaves it, holding the date it was given).
#pragma once

#include <optional>
#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

// Sets the sidecars of the file at `path` to the local date-time `local` (the instant
// `instant`, when the source named one), or, with the plan's DateChange::Shift, moves each by
// the plan's increase. Failures are counted as SidecarWriteErrors and logged with the reason.
void WriteXmpSidecars(Engine& engine, const std::string& path, DateTimeValue local,
                      const std::optional<platform::TimeStamp>& instant, RunCounters& counters);

}  // namespace tavik::engine
