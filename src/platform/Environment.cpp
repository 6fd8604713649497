/*
 * Sets and removes environment variables, calling tzset after each so the time-zone functions read
 * TZ again.
 */
#include "platform/Environment.h"

#include <cstdlib>
#include <ctime>

namespace tavik::platform {

void setEnvironment(const char* name, const char* value, Overwrite overwrite) {
  ::setenv(name, value, overwrite == Overwrite::Yes ? 1 : 0);
  ::tzset();
}

void unsetEnvironment(const char* name) {
  ::unsetenv(name);
  ::tzset();
}

}  // namespace tavik::platform
