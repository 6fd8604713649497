// Taking back a content change Tavik made (see ContentChange.h), by the same rule as every
// patch: only where the bytes it wrote are still there, else nothing is written.
#pragma once

#include <string>
#include <vector>

#include "engine/ContentChange.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

// The largest file read whole to take a change back that changed its length.
inline constexpr std::uint64_t kMaxRestoredFileBytes = std::uint64_t{512} << 20;

enum class ContentRestore {
  InPlace,       // the former bytes are back where they were
  WrittenAnew,   // the file was written anew with its former content
  BytesChanged,  // the bytes Tavik wrote are no longer all there: nothing was written
  Failed,        // the file could not be read or written: nothing was written
};

struct ContentRestoreResult {
  ContentRestore outcome = ContentRestore::Failed;
  platform::FsFailure failure;                   // why, for Failed
  platform::FileSystem::ReplaceReport replaced;  // for WrittenAnew
};

ContentRestoreResult TakeBackContent(platform::FileSystem& fs, const std::string& path,
                                     const ContentChange& change);

// Reads a whole file of at most kMaxRestoredFileBytes. False when it cannot be read whole.
bool readWholeFile(platform::FileSystem& fs, const std::string& path,
                   std::vector<std::uint8_t>& content);

}  // namespace tavik::engine
