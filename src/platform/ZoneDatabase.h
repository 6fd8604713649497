// Where the system's zone database (one TZif file per zone, "Europe/Berlin" a path below the
// folder) lives.
#pragma once

#include <string>

namespace tavik::platform {

// The database's folder, without a trailing separator: the TZDIR environment variable when it
// is set and not empty; else /usr/share/zoneinfo on Linux, and on Windows, which has no such
// database, a "zoneinfo" folder beside the program. Empty when none can be named (the program's
// own folder unknown).
std::string zoneDatabaseFolder();

}  // namespace tavik::platform
