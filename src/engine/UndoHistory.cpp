#include "engine/UndoHistory.h"

namespace tavik::engine {

void UndoHistory::OpenUndoEntry(const KindFlags& targets, DateTimeValue timestamp) {
  UndoEntry entry;
  entry.Targets = targets;
  entry.Timestamp = timestamp;
  m_entries.push_back(std::move(entry));
}

void UndoHistory::RecordUndoItem(const std::string& path, const ItemDates& dates, bool isDir,
                                 const ExactTimes& exact) {
  if (m_entries.empty()) return;
  m_entries.back().Items.push_back(MyDateFile{dates, path, isDir, exact});
}

void UndoHistory::RemoveNewestEntry() {
  if (!m_entries.empty()) m_entries.pop_back();
}

}  // namespace tavik::engine
