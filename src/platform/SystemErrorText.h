// The system's own words for an error number, for reports of FsError::System.
#pragma once

#include <string>

namespace tavik::platform {

// The text the system gives `code` in the user's language (strerror_r); "error N" where it
// gives none.
std::string systemErrorText(int code);

}  // namespace tavik::platform
