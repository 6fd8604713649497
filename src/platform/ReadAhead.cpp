#include "platform/ReadAhead.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>

#include "platform/UniqueFd.h"

namespace tavik::platform {
namespace {

// Enough for the head the photo readers take in one read.
constexpr std::size_t kHeadBytes = std::size_t{16} * 1024;
constexpr std::size_t kMaxThreads = 4;
// After this many files in a row found in the cache already, the pool rests until the next
// plan: on a warm cache its reads would only cost.
constexpr std::size_t kWarmStreak = 8;

enum class Warmed { Cached, Read, Skipped };

// Brings the file's first bytes into the system's cache, and says whether they were there
// already. Only a file whose access time the read cannot touch is opened (O_NOATIME), never
// one that could block (a pipe), and never through a link that took a listed file's place.
Warmed warm(const std::string& path, std::array<char, kHeadBytes>& buffer) {
  const UniqueFd fd(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOATIME | O_NOFOLLOW));
  if (!fd.valid()) return Warmed::Skipped;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Warmed::Skipped;
  iovec piece{buffer.data(), buffer.size()};
  // RWF_NOWAIT reads only what the cache holds; a file it cannot read whole is read from the
  // medium.
  const ssize_t cached = ::preadv2(fd.get(), &piece, 1, 0, RWF_NOWAIT);
  const auto wanted = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), kHeadBytes);
  if (cached >= 0 && static_cast<std::uint64_t>(cached) == wanted) return Warmed::Cached;
  static_cast<void>(::pread(fd.get(), buffer.data(), buffer.size(), 0));
  return Warmed::Read;
}

}  // namespace

ReadAhead::ReadAhead(std::size_t depth) : m_depth(depth) {}

void ReadAhead::start() {
  const std::size_t threads = std::min(m_depth, kMaxThreads);
  m_threads.reserve(threads);
  // The threads start with every signal blocked, so that a signal meant for the run (Ctrl+C)
  // is always taken by the thread that handles it.
  sigset_t all;
  sigset_t former;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &former);
  for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
  pthread_sigmask(SIG_SETMASK, &former, nullptr);
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
}

void ReadAhead::plan(std::vector<std::string> paths, RunReads reads) {
  const bool content = reads == RunReads::Content;
  // Only a file's content is worth reading ahead: the listing brought its metadata.
  if (m_depth == 0 || (m_threads.empty() && (!content || paths.empty()))) return;
  if (m_threads.empty()) {
    // The threads start once a file the run is about to read is found not in the cache: a run
    // on a warm cache stays a program of one thread, whose allocations need no locks.
    std::array<char, kHeadBytes> buffer{};
    if (warm(paths.front(), buffer) != Warmed::Read) return;
    start();
  }
  bool probe = false;
  {
    const std::lock_guard lock(m_mutex);
    m_paths = content ? std::move(paths) : std::vector<std::string>();
    m_next = 0;
    // After a plan found warm, the first file alone tells whether this one is warm too.
    m_limit = std::min(m_warm ? std::size_t{1} : m_depth, m_paths.size());
    m_cachedInARow = m_warm ? kWarmStreak - 1 : 0;
    m_probing = m_warm;
    m_resting = false;
    probe = m_probing;
  }
  // A probe takes one thread; the others would only wake to sleep again.
  if (probe) {
    m_wake.notify_one();
  } else {
    m_wake.notify_all();
  }
}

void ReadAhead::reached(std::size_t index) {
  if (m_threads.empty()) return;
  bool wake = false;
  {
    const std::lock_guard lock(m_mutex);
    if (m_resting || m_probing) return;
    const std::size_t limit = std::min(index + 1 + m_depth, m_paths.size());
    if (limit <= m_limit) return;
    m_limit = limit;
    // What the engine reads itself now needs no warming.
    m_next = std::max(m_next, index + 1);
    wake = m_idle > 0 && m_next < m_limit;
  }
  if (wake) m_wake.notify_one();
}

void ReadAhead::work() {
  std::array<char, kHeadBytes> buffer{};
  std::unique_lock lock(m_mutex);
  for (;;) {
    ++m_idle;
    m_wake.wait(lock, [this] { return m_stopping || (!m_resting && m_next < m_limit); });
    --m_idle;
    if (m_stopping) return;
    const std::string path = m_paths[m_next++];
    lock.unlock();
    const Warmed warmed = warm(path, buffer);
    lock.lock();
    m_probing = false;
    if (warmed == Warmed::Read) {
      m_cachedInARow = 0;
      m_warm = false;
    }
    if (warmed == Warmed::Cached && ++m_cachedInARow >= kWarmStreak) m_resting = m_warm = true;
  }
}

}  // namespace tavik::platform
