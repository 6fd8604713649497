// Listing one directory for the walks, the order of its lists, and the per-entry cancel test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace tavik::engine {

// Processes pending messages, then answers whether the user asked to cancel. Every engine loop
// calls this at the start of each step, before touching the item.
bool cancelRequested(Engine& engine);

// The path with a trailing '/'.
std::string withSeparator(std::string_view path);

// An entry the walks visit: not a symbolic link, pipe, socket or device, no name beginning with
// ".", and hidden or system entries only when OptHidden or OptSystem allow them; with the
// photo-export source or with XMP sidecars read or written, no sidecar.
bool walkVisits(const OptionSet& options, const platform::DirEntry& entry);

// Full paths of a directory's subdirectories (each ending with '/') and files.
struct DirectoryLists {
  std::vector<std::string> subdirectories;
  std::vector<std::string> files;
  // Holds the directory for as long as the lists (or a copy of the hold) live, so the file
  // system keeps every step on its items to what the listing found: keep it until the last of
  // them has been worked on.
  std::shared_ptr<const platform::DirectoryHold> hold;
};

// Lists `dir` (which ends with '/'), testing for a cancel at every entry. A directory that
// cannot be listed is counted as in WalkUnsorted; it, and a cancelled listing, give what was
// listed so far (nothing, at worst).
DirectoryLists ListDirectory(Engine& engine, const std::string& dir);

// Sorts paths by the user's collation with letter case folded.
void SortPaths(std::vector<std::string>& paths);

// Whether a walk lets the files of a directory be read ahead while it visits them.
enum class WalkReadAhead {
  None,   // the caller plans the read-ahead itself, if any
  Files,  // the files, in the order visited
};

// Calls `visit` for each entry the walks visit, in the order the file system lists them,
// testing for a cancel before each; stops at a cancel. The directory is held meanwhile (see
// DirectoryLists::hold). False when `dir` cannot be listed (no permission, say): that is counted
// in the run's counters and logged as a directory access error.
bool WalkUnsorted(
    Engine& engine, const std::string& dir,
    const std::function<void(const std::string& path, const platform::DirEntry&)>& visit,
    WalkReadAhead readAhead = WalkReadAhead::None);

// Hands `files`, the order in which a walk will take them up, to the engine's read-ahead, if
// any: their first bytes are read ahead when the run's plan reads EXIF dates.
void planReadAhead(Engine& engine, const std::vector<std::string>& files);

// What a tree walk does with the directories it enters.
enum class TreeDirectories {
  Items,       // each is an item of the run: logged, counted and visited before its entries
  PassedOver,  // only walked through
};

// Walks `directory` and every directory below it, each as WalkUnsorted lists it, entering a
// subdirectory where it is met. Each file is logged, counted in the run's counters and handed
// to `visitFile`; each directory, as `directories` says, to `visitDirectory` (when given) with
// its path ending in '/'.
void WalkTree(
    Engine& engine, const std::string& directory, TreeDirectories directories,
    const std::function<void(const std::string& dir)>& visitDirectory,
    const std::function<void(const std::string& path, const platform::DirEntry&)>& visitFile);

}  // namespace tavik::engine
