// Where the program and the user's own files live.
#pragma once

#include <string>

namespace tavik::platform {

// The folder that holds the running program file, without a trailing '/'; empty when the
// system cannot tell.
std::string ProgramDirectory();

// The folder for the user's configuration files: $XDG_CONFIG_HOME when it names an absolute
// path, else ".config" in the home folder. No trailing '/'; empty when no home folder is known.
std::string UserConfigDirectory();

}  // namespace tavik::platform
