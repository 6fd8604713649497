/*
 * Turns a path into one the system accepts. Short paths pass unchanged. Longer ones are opened
 * directory by directory, each part no longer than kMaxPart and cut at its last '/', and the
 * remainder is named below the last handle through /proc/self/fd. m_dir holds that handle open for
 * as long as the object lives. On failure m_path stays empty.
 */
#include "platform/SystemPath.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <string_view>

namespace tavik::platform {
namespace {

// Well below PATH_MAX, and a part always ends at a '/', as names are at most NAME_MAX long.
constexpr std::size_t kMaxPart = PATH_MAX / 2;

}  // namespace

SystemPath::SystemPath(const std::string& path) {
  if (path.size() <= kMaxPart) {
    m_path = path;
    return;
  }
  std::string_view rest = path;
  int at = AT_FDCWD;
  while (rest.size() > kMaxPart) {
    const std::size_t slash = rest.substr(0, kMaxPart).find_last_of('/');
    if (slash == std::string_view::npos) {
      errno = ENAMETOOLONG;
      return;
    }
    // A slash at index 0 is kept as "/", so an absolute path first opens the root. remove_prefix
    // then drops the slash, so the next part is taken relative to the handle just opened.
    const std::string part(rest.substr(0, slash == 0 ? 1 : slash));
    UniqueFd next(::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.valid()) return;
    m_dir = std::move(next);
    at = m_dir.get();
    rest.remove_prefix(slash + 1);
  }
  m_path = pathBelow(m_dir.get(), std::string(rest));
}

std::string pathBelow(int dir, const std::string& name) {
  std::string path = "/proc/self/fd/" + std::to_string(dir);
  if (!name.empty()) path += "/" + name;
  return path;
}

}  // namespace tavik::platform
