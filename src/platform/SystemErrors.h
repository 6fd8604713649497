// The system's error numbers as the file systems report them: the reason (FsError) each
// stands for, and the system's own words for a report of FsError::System.
#pragma once

#include <string>

#include "platform/FileSystem.h"

namespace tavik::platform {

// The reason an error number stands for; FsError::System for those without one of their own.
FsError fsErrorOf(int code);

// The text the system gives `code` in the user's language (strerror_r); "error N" where it
// gives none.
std::string systemErrorText(int code);

}  // namespace tavik::platform
