// The system's error numbers as the file systems report them: the reason (FsError) each
// stands for, and the system's own words for a report of FsError::System.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace tavik::platform {

// The reason an error number stands for; FsError::System for those without one of their own.
FsError fsErrorOf(int code);

// The text the system gives `code` in the user's language (strerror_r); "error N" where it
// gives none.
std::string systemErrorText(int code);

// Failures a file system without the system beneath it (the in-memory one) reports as the
// system's own: their numbers here, so their texts are this system's words.
enum class SystemFailure : std::uint8_t {
  InputOutput,   // the medium or the device failed
  NotSupported,  // the operation is not available here
};
int systemCodeOf(SystemFailure failure);

}  // namespace tavik::platform
