// The undo history: one entry per writing run, each holding the dates its items had just
// before they were written.
#pragma once

#include <list>
#include <vector>

#include "engine/ItemDates.h"

namespace tavik::engine {

struct UndoEntry {
  std::vector<MyDateFile> Items;  // in the order the items were written
  KindFlags Targets{};            // the target flags when the entry was opened
  DateTimeValue Timestamp = 0;    // local date and time when the entry was opened
};

class UndoHistory {
 public:
  // Appends an entry with the given targets and timestamp.
  void OpenUndoEntry(const KindFlags& targets, DateTimeValue timestamp);
  // Appends an item to the newest entry; without an entry there is nothing to record into.
  // Its exact instants and content change let undoing put it back exactly.
  void RecordUndoItem(const MyDateFile& item);
  bool UndoAvailable() const { return !m_entries.empty(); }
  // The newest entry; only valid while UndoAvailable().
  const UndoEntry& newest() const { return m_entries.back(); }
  void RemoveNewestEntry();
  // Releases every entry.
  void DiscardUndoHistory() { m_entries.clear(); }

  std::size_t size() const { return m_entries.size(); }
  // A history holding a copy of the newest entry alone (none when there is none): all that an
  // undo reads, without copying the older entries.
  UndoHistory newestOnly() const;

 private:
  std::list<UndoEntry> m_entries;  // oldest first
};

}  // namespace tavik::engine
