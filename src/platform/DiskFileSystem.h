// The real file system of the system the program runs on.
#pragma once

#ifdef _WIN32
#include "platform/windows/WindowsFileSystem.h"
#else
#include "platform/PosixFileSystem.h"
#endif

namespace tavik::platform {

#ifdef _WIN32
using DiskFileSystem = WindowsFileSystem;
#else
using DiskFileSystem = PosixFileSystem;
#endif

}  // namespace tavik::platform
