// The system's part of reading ahead (ReadAhead): bringing a file's first bytes into the cache
// without touching the file, and starting the reading threads so that they never take a signal
// meant for the run.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace tavik::platform {

// Enough for the head the photo readers take in one read.
inline constexpr std::size_t kCacheHeadBytes = std::size_t{16} * 1024;

enum class Warmed { Cached, Read, Skipped };

// Brings the file's first bytes into the system's cache, and says whether they were there
// already (Read where the system cannot tell). Skipped for anything that is not a regular file,
// and where the read would touch the file's access time.
Warmed warm(const std::string& path, std::array<char, kCacheHeadBytes>& buffer);

// Runs `start`, which starts the reading threads, so that they begin with the signals the run
// takes blocked.
void startWithoutSignals(const std::function<void()>& start);

}  // namespace tavik::platform
