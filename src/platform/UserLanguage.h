// The user's language as the operating system reports it.
#pragma once

#include <string>

namespace tavik::platform {

// The user's locale name for messages, such as "de_DE.UTF-8" or "fr": the first non-empty of
// LC_ALL and LC_MESSAGES; "C" when neither is set. LANG is not consulted here: callers that
// honour it look at it first.
std::string SystemLanguage();

}  // namespace tavik::platform
