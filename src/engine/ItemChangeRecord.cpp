#include "engine/ItemChangeRecord.h"

#include <utility>

#include "engine/ContentRestore.h"

namespace tavik::engine {

ItemChangeRecorder::ItemChangeRecorder(Engine& engine, MyDateFile before)
    : m_engine(engine),
      m_before(std::move(before)),
      m_formerWatcher(engine.fs.watchContent(this)) {}

ItemChangeRecorder::~ItemChangeRecorder() { m_engine.fs.watchContent(m_formerWatcher); }

bool ItemChangeRecorder::recordDates() { return m_recorded || record({}); }

bool ItemChangeRecorder::record(ContentChange change) {
  MyDateFile item = m_before;
  item.content = std::move(change);
  if (m_engine.journal != nullptr && !m_engine.journal->recordBefore(item)) {
    m_journalFailed = true;
    return false;
  }
  if (m_engine.options.OptUndo) m_engine.undo.RecordUndoItem(item);
  m_recorded = true;
  return true;
}

bool ItemChangeRecorder::beforePatch(const std::string& path,
                                     std::span<const platform::BytePatch> patches) {
  if (path != m_before.FileName) return true;
  ContentChange change = changeFromPatches(patches);
  // A patch that changes nothing needs no way back, but the dates still need their record.
  if (change.empty()) return recordDates();
  return record(std::move(change));
}

bool ItemChangeRecorder::beforeReplace(const std::string& path,
                                       std::span<const std::uint8_t> bytes) {
  if (path != m_before.FileName) return true;
  std::vector<std::uint8_t> former;
  // Without its former content the way back could not be recorded: the file stays as it is.
  if (!readWholeFile(m_engine.fs, path, former)) return false;
  return record(changeFromRewrite(former, bytes));
}

}  // namespace tavik::engine
