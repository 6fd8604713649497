#include "platform/CacheWarming.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "platform/UniqueFd.h"

namespace tavik::platform {

// Brings the file's first bytes into the system's cache, and says whether they were there
// already. Only a file whose access time the read cannot touch is opened (O_NOATIME), never
// one that could block (a pipe), and never through a link that took a listed file's place.
Warmed warm(const std::string& path, std::array<char, kCacheHeadBytes>& buffer) {
  const UniqueFd fd(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOATIME | O_NOFOLLOW));
  if (!fd.valid()) return Warmed::Skipped;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Warmed::Skipped;
  iovec piece{buffer.data(), buffer.size()};
  // RWF_NOWAIT reads only what the cache holds; a file it cannot read whole is read from the
  // medium.
  const ssize_t cached = ::preadv2(fd.get(), &piece, 1, 0, RWF_NOWAIT);
  const auto wanted =
      std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), kCacheHeadBytes);
  if (cached >= 0 && static_cast<std::uint64_t>(cached) == wanted) return Warmed::Cached;
  static_cast<void>(::pread(fd.get(), buffer.data(), buffer.size(), 0));
  return Warmed::Read;
}

void startWithoutSignals(const std::function<void()>& start) {
  // The threads start with every signal blocked, so that a signal meant for the run (Ctrl+C)
  // is always taken by the thread that handles it.
  sigset_t all;
  sigset_t former;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &former);
  start();
  pthread_sigmask(SIG_SETMASK, &former, nullptr);
}

}  // namespace tavik::platform
