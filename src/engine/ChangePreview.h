// The record of what a trial run would change: the journal of a trial engine, one whose file
// system keeps every write in memory. Each item's record arrives before its write; once the
// item is done (the run is between two items, or has ended) the record becomes a row of the
// item's dates before and after, read from the trial's file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/ItemChange.h"

namespace tavik::engine {

class ChangePreview final : public ChangeJournal {
 public:
  // Becomes the journal of `trial` until destroyed.
  explicit ChangePreview(Engine& trial);
  ~ChangePreview() override;
  ChangePreview(const ChangePreview&) = delete;
  ChangePreview& operator=(const ChangePreview&) = delete;

  void begin(const KindFlags& kinds, RunChanges changes) override;
  bool recordBefore(const MyDateFile& item) override;

  // Makes rows of the records taken so far; call it only between two items or after the run.
  // An item written again keeps its row, with the dates it has now.
  void settle();

  // The items that change, in the order they were first written: a date kind the run writes
  // differs, the content changes (a tag that holds no date, such as a time zone), or the file
  // is renamed.
  const std::vector<ChangedItem>& rows() const { return m_rows; }
  // How often an item that had its row already was written again, which changed the row.
  std::uint64_t rowsRewritten() const { return m_rowsRewritten; }
  // Items written whose dates and content stay as they were.
  std::size_t unchanged() const { return m_first.size() - m_rows.size(); }
  // The kinds the run writes.
  const KindFlags& kinds() const { return m_kinds; }

 private:
  struct Pending {
    MyDateFile record;  // without its content change
    bool contentChanges = false;
  };

  Engine& m_trial;
  KindFlags m_kinds{};
  std::vector<Pending> m_pending;
  std::vector<ChangedItem> m_rows;
  std::unordered_map<std::string, MyDateFile> m_first;  // each item's first record
  std::unordered_map<std::string, std::size_t> m_rowOf;
  std::uint64_t m_rowsRewritten = 0;
};

}  // namespace tavik::engine
