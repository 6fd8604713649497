// Reads ahead what a run is about to read. While the engine works on one item, a few threads
// open the files it will take up next and read their first bytes, so that on a cold disk, a
// network share or a slow card the wait for one read hides behind the work on the others. Files
// found in the cache already make it rest, so on a warm cache it costs next to nothing. It
// changes nothing and decides nothing: the engine still reads every item itself, in its own
// order; the pool only warms the system's cache.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavik::platform {

// What a run reads of the files it takes up: their times alone, which their listing brought
// already, or their content too.
enum class RunReads { Times, Content };

class ReadAhead {
 public:
  // Reads at most `depth` items ahead of the engine, with as many threads up to a few, started
  // when there is first something to read; a depth of 0 makes every call a no-op.
  explicit ReadAhead(std::size_t depth);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The files the engine takes up next, in its order, replacing those not yet read. A run that
  // reads their times alone leaves nothing to read ahead.
  void plan(std::vector<std::string> paths, RunReads reads);
  // The engine has reached item `index` of the plan.
  void reached(std::size_t index);

  std::size_t depth() const { return m_depth; }

 private:
  void start();
  void work();

  std::size_t m_depth;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::vector<std::string> m_paths;
  std::size_t m_next = 0;   // the next path a thread takes
  std::size_t m_limit = 0;  // paths before this index may be read
  std::size_t m_idle = 0;   // threads waiting for work
  // Files of the present plan found in the cache one after the other; after a few the pool
  // rests until the next plan.
  std::size_t m_cachedInARow = 0;
  bool m_resting = false;
  bool m_warm = false;     // the last plan ended resting
  bool m_probing = false;  // its first file is being read to tell whether this plan is warm too
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace tavik::platform
