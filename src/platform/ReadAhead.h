// Reads ahead what a run is about to read. While the engine works on one item, a few threads
// open the items it will take up next and read their first bytes (or only look them up), so
// that on a cold disk, a network share or a slow card the wait for one read hides behind the
// work on the others. It changes nothing and decides nothing: the engine still reads every item
// itself, in its own order; the pool only warms the system's caches.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavik::platform {

class ReadAhead {
 public:
  // Reads at most `depth` items ahead of the engine, with as many threads up to a few; a depth
  // of 0 starts none and makes every call a no-op.
  explicit ReadAhead(std::size_t depth);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The files the engine takes up next, in its order, replacing those not yet read. With
  // `content` their first bytes are read too, else only their metadata is looked up.
  void plan(std::vector<std::string> paths, bool content);
  // The engine has reached item `index` of the plan.
  void reached(std::size_t index);

  std::size_t depth() const { return m_depth; }

 private:
  void work();

  std::size_t m_depth;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::string> m_paths;
  bool m_content = false;
  std::size_t m_next = 0;   // the next path a thread takes
  std::size_t m_limit = 0;  // paths before this index may be read
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace tavik::platform
