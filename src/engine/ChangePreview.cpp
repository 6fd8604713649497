#include "engine/ChangePreview.h"

#include <algorithm>

namespace tavik::engine {

ChangePreview::ChangePreview(Engine& trial) : m_trial(trial) { m_trial.journal = this; }

ChangePreview::~ChangePreview() { m_trial.journal = nullptr; }

namespace {

void addKinds(KindFlags& to, const KindFlags& kinds) {
  for (std::size_t i = 0; i < kinds.size(); ++i) to[i] = to[i] || kinds[i];
}

}  // namespace

void ChangePreview::begin(const KindFlags& kinds, RunChanges /*changes*/) {
  addKinds(m_kinds, kinds);
}

bool ChangePreview::recordBefore(const MyDateFile& item) {
  // The content change's bytes are not needed: only whether there is one.
  m_pending.push_back(
      {MyDateFile{item.dates, item.FileName, item.IsDir, item.exact, {}, item.RenamedTo},
       !item.content.empty()});
  return true;
}

void ChangePreview::settle() {
  if (m_pending.empty()) return;
  // A run that writes dates back (an undo) says its kinds with its plan, not to the journal.
  addKinds(m_kinds, m_trial.plan.recordedKinds());
  for (Pending& pending : m_pending) {
    const std::string path = pending.record.FileName;
    const std::string renamedTo = pending.record.RenamedTo;
    const MyDateFile& first = m_first.try_emplace(path, std::move(pending.record)).first->second;
    ChangedItem item;
    static_cast<void>(ReadItemChange(m_trial, first, m_kinds, item));
    if (!renamedTo.empty()) item.renamedTo = renamedTo;
    const auto row = m_rowOf.find(path);
    if (row != m_rowOf.end()) {
      ChangedItem& shown = m_rows[row->second];
      item.contentChanged = shown.contentChanged || pending.contentChanges;
      if (item.renamedTo.empty()) item.renamedTo = shown.renamedTo;
      shown = std::move(item);
      ++m_rowsRewritten;
      continue;
    }
    item.contentChanged = pending.contentChanges;
    const bool datesChange = std::ranges::any_of(item.changed, [](bool kind) { return kind; });
    if (datesChange || item.contentChanged || !item.renamedTo.empty()) {
      m_rowOf.emplace(path, m_rows.size());
      m_rows.push_back(std::move(item));
    }
  }
  m_pending.clear();
}

}  // namespace tavik::engine
