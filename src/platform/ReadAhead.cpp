#include "platform/ReadAhead.h"

#include <algorithm>
#include <array>

#include "platform/CacheWarming.h"

namespace tavik::platform {
namespace {

constexpr std::size_t kMaxThreads = 4;
// After this many files in a row found in the cache already, the pool rests until the next
// plan: on a warm cache its reads would only cost.
constexpr std::size_t kWarmStreak = 8;

}  // namespace

ReadAhead::ReadAhead(std::size_t depth) : m_depth(depth) {}

void ReadAhead::start() {
  const std::size_t threads = std::min(m_depth, kMaxThreads);
  m_threads.reserve(threads);
  startWithoutSignals([&] {
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
  });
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
    std::array<char, kCacheHeadBytes> buffer{};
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
  std::array<char, kCacheHeadBytes> buffer{};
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
