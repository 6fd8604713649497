// The real file system of the system the program runs on.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include "platform/windows/WindowsFileSystem.h"
#else
#include "platform/PosixFileSystem.h"
#endif

namespace tavik::platform {

#ifdef _WIN32
using DiskFileSystem = WindowsFileSystem;
// The finest step of the times it keeps, in nanoseconds: Windows counts time in 100 ns.
inline constexpr std::uint32_t kDiskTimeStepNs = 100;
#else
using DiskFileSystem = PosixFileSystem;
inline constexpr std::uint32_t kDiskTimeStepNs = 1;
#endif

// `t` as the disk file system keeps it: the part below its step dropped.
constexpr TimeStamp onDisk(const TimeStamp& t) {
  return TimeStamp{t.seconds, t.nanoseconds - t.nanoseconds % kDiskTimeStepNs};
}

}  // namespace tavik::platform
