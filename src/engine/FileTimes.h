// Reading and writing the three file-system times of one item, and unlocking read-only files.
#pragma once

#include <string>

#include "engine/DateTimeValue.h"
#include "engine/Engine.h"
#include "engine/ItemDates.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

// The file-system times of an item as read: the exact stamps and their local values.
struct FileTimesSnapshot {
  platform::ItemTimes stamps;
  DateTimeValue created = 0;
  DateTimeValue modified = 0;
  DateTimeValue lastaccess = 0;
};

// Converts each time to local time by the active algorithm. False when the item cannot be
// opened or queried.
[[nodiscard]] bool ReadFileTimes(Engine& engine, const std::string& path, FileTimesSnapshot& times);

// Sets all three times in one call. A value equal to the one read in `before` puts back the
// exact stamp it came from, so a time the run does not change keeps its sub-millisecond part; a
// time `exact` holds is written as that instant, whatever its value. False, with `failure` (when
// given) saying why, when the item refuses the write or a value has no file time. A time the
// file system stored differently from what was asked (beyond the range it can hold) is found by
// reading it back: the former times are put back (the log says whether that worked) and the
// result is false. A creation time the file system derives from the other times is not one it
// stores, and is not compared.
[[nodiscard]] bool WriteFileTimes(Engine& engine, const std::string& path, DateTimeValue created,
                                  DateTimeValue modified, DateTimeValue lastaccess,
                                  const FileTimesSnapshot* before = nullptr,
                                  const ExactTimes* exact = nullptr,
                                  platform::FsFailure* failure = nullptr);

// `stamp` with the digits below the millisecond of `from`: for a time computed from another
// one in whole milliseconds (a shift, a time of day kept), which the date-time values cannot
// carry.
platform::TimeStamp withSubMilliseconds(platform::TimeStamp stamp, const platform::TimeStamp& from);

// True when the item may be written now: it was not read-only, or OptWriteProtected allowed
// unlocking it and that worked. `saved` receives the attributes to hand to RestoreReadOnly. An
// item whose attributes cannot be read is let through, so the write that follows fails and is
// counted as an access error.
[[nodiscard]] bool ClearReadOnly(Engine& engine, const std::string& path,
                                 platform::Attributes& saved);
// Locks the item again when ClearReadOnly unlocked it. An item that cannot be locked again stays
// writable: that is counted in the run's counters as a file access error and logged with why.
void RestoreReadOnly(Engine& engine, const std::string& path, const platform::Attributes& saved);

// A file made writable for the time of a write: ClearReadOnly when made, RestoreReadOnly when
// destroyed (when the unlock was needed and worked).
class FileUnlock {
 public:
  FileUnlock(Engine& engine, const std::string& path)
      : m_engine(engine), m_path(path), m_writable(ClearReadOnly(engine, path, m_saved)) {}
  ~FileUnlock() {
    if (m_writable) RestoreReadOnly(m_engine, m_path, m_saved);
  }
  FileUnlock(const FileUnlock&) = delete;
  FileUnlock& operator=(const FileUnlock&) = delete;

  // The file may be written now.
  bool writable() const { return m_writable; }

 private:
  Engine& m_engine;
  const std::string& m_path;
  platform::Attributes m_saved;
  bool m_writable;
};

}  // namespace tavik::engine
