// Puts the test process into another time zone for one scope (TZ, which the zone functions see
// at once), and back into the one it was in afterwards. Windows takes its zone from its settings:
// there a process stays in the zone it started in.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Environment.h"

namespace tavik::testing {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    set(zone);
  }
  ~ScopedTimeZone() { set(m_old ? m_old->c_str() : nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  static void set(const char* zone) {
    if (zone != nullptr) {
      platform::setEnvironment("TZ", zone, platform::Overwrite::Yes);
    } else {
      platform::unsetEnvironment("TZ");
    }
  }

  std::optional<std::string> m_old;
};

}  // namespace tavik::testing
