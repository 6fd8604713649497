// The record of an item taken before it is written: its dates for the undo history and the
// change journal and, when the write changes the file's content, that change too, so that the
// way back holds every byte. The content change is only known when the write is about to be
// made, so the record waits for it: the file system tells the recorder of each content change
// before making it (platform::ContentWatcher), and the record is made then, ahead of the change.
#pragma once

#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/ItemDates.h"
#include "platform/FileSystem.h"

namespace tavik::engine {

class ItemChangeRecorder final : public platform::ContentWatcher {
 public:
  // Watches the engine's file system for content changes of `before.FileName` until destroyed.
  ItemChangeRecorder(Engine& engine, MyDateFile before);
  ~ItemChangeRecorder() override;
  ItemChangeRecorder(const ItemChangeRecorder&) = delete;
  ItemChangeRecorder& operator=(const ItemChangeRecorder&) = delete;

  // Records the item's dates before its times are written, unless a content change recorded
  // them already. False when the journal could not take them: the item must then stay as it is.
  bool recordDates();
  // A content change was refused because the journal could not take its record.
  bool journalFailed() const { return m_journalFailed; }

  bool beforePatch(const std::string& path, std::span<const platform::BytePatch> patches) override;
  bool beforeReplace(const std::string& path, std::span<const std::uint8_t> bytes) override;

 private:
  bool record(ContentChange change);

  Engine& m_engine;
  MyDateFile m_before;
  platform::ContentWatcher* m_formerWatcher;
  bool m_recorded = false;
  bool m_journalFailed = false;
};

}  // namespace tavik::engine
