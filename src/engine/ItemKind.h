// Whether an item of a run is a file or a directory.
#pragma once

namespace tavik::engine {

// A directory has no dates inside it (no EXIF kind is read or written), is never unlocked, and
// its failures are counted and logged as a directory's.
enum class ItemKind { File, Directory };

}  // namespace tavik::engine
