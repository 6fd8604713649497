// The process's environment variables.
#pragma once

#include <cstdint>

namespace tavik::platform {

enum class Overwrite : std::uint8_t { No, Yes };

// Sets `name` to `value`; with Overwrite::No a variable that is set already keeps its value.
// A change of TZ takes effect for the time-zone functions at once where the system reads TZ;
// Windows takes its zone from the system's settings.
void setEnvironment(const char* name, const char* value, Overwrite overwrite);

// Removes `name` from the environment.
void unsetEnvironment(const char* name);

}  // namespace tavik::platform
