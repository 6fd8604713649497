// The backup a run leaves with --backup: the dates its items had before it, as a CSV date file
// that the import reads back to restore them.
#pragma once

#include <memory>
#include <string>

#include "cli/ChangedItems.h"
#include "platform/FileSystem.h"

namespace tavik::cli {

class BackupFile {
 public:
  // The columns are `kinds`, the targets of the run.
  BackupFile(platform::FileSystem& fs, const std::string& fileName, const engine::KindFlags& kinds);

  // A row with the item's dates from before the run.
  void add(const ChangedItem& item);
  // Puts the file in place, replacing a former one only when the new one was written whole.
  // False when it could not be created or written.
  bool commit();

 private:
  void write(const std::string& text);

  std::unique_ptr<platform::OutputFile> m_out;
  engine::KindFlags m_kinds;
};

}  // namespace tavik::cli
