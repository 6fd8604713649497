#include "platform/ReadAhead.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/UniqueFd.h"

namespace tavik::platform {
namespace {

// Enough for the head the photo readers take in one read.
constexpr std::size_t kHeadBytes = 16 * 1024;
constexpr std::size_t kMaxThreads = 4;

// Brings the item's metadata, and with `content` its first bytes, into the system's caches.
// Only a file whose access time the read cannot touch is opened (O_NOATIME), and never one
// that could block (a pipe): the engine reads the access time after this.
void warm(const std::string& path, bool content, std::array<char, kHeadBytes>& buffer) {
  if (!content) {
    struct stat st {};
    static_cast<void>(::stat(path.c_str(), &st));
    return;
  }
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME));
  if (!fd.valid()) return;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  static_cast<void>(::pread(fd.get(), buffer.data(), buffer.size(), 0));
}

}  // namespace

ReadAhead::ReadAhead(std::size_t depth) : m_depth(depth) {
  const std::size_t threads = std::min(depth, kMaxThreads);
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

void ReadAhead::plan(std::vector<std::string> paths, bool content) {
  if (m_threads.empty()) return;
  {
    const std::lock_guard lock(m_mutex);
    m_paths = std::move(paths);
    m_content = content;
    m_next = 0;
    m_limit = std::min(m_depth, m_paths.size());
  }
  m_wake.notify_all();
}

void ReadAhead::reached(std::size_t index) {
  if (m_threads.empty()) return;
  {
    const std::lock_guard lock(m_mutex);
    const std::size_t limit = std::min(index + 1 + m_depth, m_paths.size());
    if (limit <= m_limit) return;
    m_limit = limit;
    // What the engine reads itself now needs no warming.
    m_next = std::max(m_next, index + 1);
  }
  m_wake.notify_all();
}

void ReadAhead::work() {
  std::array<char, kHeadBytes> buffer{};
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stopping || m_next < m_limit; });
    if (m_stopping) return;
    const std::string path = m_paths[m_next++];
    const bool content = m_content;
    lock.unlock();
    warm(path, content, buffer);
    lock.lock();
  }
}

}  // namespace tavik::platform
