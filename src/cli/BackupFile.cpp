#include "cli/BackupFile.h"

#include "engine/CsvFormat.h"

namespace tavik::cli {

BackupFile::BackupFile(platform::FileSystem& fs, const std::string& fileName,
                       const engine::KindFlags& kinds)
    : m_out(fs.createFile(fileName)), m_kinds(kinds) {
  write(engine::CsvHeader(m_kinds));
}

void BackupFile::add(const ChangedItem& item) {
  write(engine::CsvRow(engine::MyDateFile{item.before, item.path, item.isDir}, m_kinds));
}

bool BackupFile::commit() { return m_out != nullptr && m_out->commit(); }

void BackupFile::write(const std::string& text) {
  if (m_out) m_out->write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace tavik::cli
