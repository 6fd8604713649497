#include "platform/Environment.h"

#include <cstdlib>

namespace tavik::platform {

void setEnvironment(const char* name, const char* value, Overwrite overwrite) {
  if (overwrite == Overwrite::No && std::getenv(name) != nullptr) return;
  ::_putenv_s(name, value);
}

void unsetEnvironment(const char* name) { ::_putenv_s(name, ""); }

}  // namespace tavik::platform
