#include "platform/ProgramLocation.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tavik::platform {
namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string homeDirectory() {
  std::string home = environmentValue("HOME");
  if (!home.empty()) return home;
  // Without HOME (a service, a stripped environment) the password database still knows it.
  long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  if (bufferSize <= 0) bufferSize = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return {};
  }
  return found->pw_dir;
}

}  // namespace

std::string ProgramDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(length));
      const auto slash = path.find_last_of('/');
      if (slash == std::string::npos) return {};
      return slash == 0 ? std::string("/") : path.substr(0, slash);
    }
    // The link may have been cut at the buffer's end: try again with room to spare.
    buffer.resize(buffer.size() * 2);
  }
}

std::string UserConfigDirectory() {
  const std::string xdg = environmentValue("XDG_CONFIG_HOME");
  // A relative value is invalid by the base-directory rules and is ignored.
  if (!xdg.empty() && xdg.front() == '/') return withoutTrailingSlashes(xdg);
  const std::string home = homeDirectory();
  if (home.empty()) return {};
  const std::string base = withoutTrailingSlashes(home);
  return (base == "/" ? std::string() : base) + "/.config";
}

}  // namespace tavik::platform
