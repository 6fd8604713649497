#include "engine/UndoHistory.h"

namespace tavik::engine {

void UndoHistory::OpenUndoEntry(const KindFlags& targets, DateTimeValue timestamp) {
  UndoEntry entry;
  entry.Targets = targets;
  entry.Timestamp = timestamp;
  m_entries.push_back(std::move(entry));
}

void UndoHistory::RecordUndoItem(const MyDateFile& item) {
  if (m_entries.empty()) return;
  m_entries.back().Items.push_back(item);
}

void UndoHistory::RemoveNewestEntry() {
  if (!m_entries.empty()) m_entries.pop_back();
}

UndoHistory UndoHistory::newestOnly() const {
  UndoHistory copy;
  if (UndoAvailable()) copy.m_entries.push_back(newest());
  return copy;
}

}  // namespace tavik::engine
