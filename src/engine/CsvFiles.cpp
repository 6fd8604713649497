#include "engine/CsvFiles.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "engine/CsvFormat.h"
#include "engine/DirectoryListing.h"
#include "engine/ItemDateIO.h"
#include "engine/RememberedDates.h"
#include "engine/TextFold.h"
#include "i18n/Tr.h"

namespace tavik::engine {
namespace {

using i18n::tr;

constexpr std::size_t kReadChunk = 1 << 16;

class CsvWriter {
 public:
  CsvWriter(Engine& engine, const std::string& fileName)
      : m_engine(engine), m_out(engine.fs.createFile(fileName)) {}

  bool opened() const { return m_out != nullptr; }
  void write(const std::string& text) {
    m_out->write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  // Puts the file in place. On any failure the file is not there, the log says so, and the run
  // counts it as a file it could not write, so the summary does not report success.
  void finish(const std::string& fileName) {
    if (m_out && m_out->commit()) return;
    m_engine.run.log.AppendLog(tr("Error writing CSV file!"));
    m_engine.countItemError(&RunCounters::FileAccessErrors, m_engine.run.counters, kErrFileAccess,
                            fileName);
  }

 private:
  Engine& m_engine;
  std::unique_ptr<platform::OutputFile> m_out;
};

void exportTree(Engine& engine, const std::string& directory, const KindFlags& kinds,
                CsvWriter& out) {
  const std::string dir = withSeparator(directory);
  engine.logItem(dir);
  ++engine.run.counters.Dirs;
  auto writeItem = [&](const std::string& path, bool isDir) {
    ItemRead read;
    if (ReadItemDates(engine, path, isDir, engine.run.counters, read)) {
      out.write(CsvRow(MyDateFile{read.dates, path, isDir}, kinds));
    }
  };
  writeItem(dir, true);
  WalkUnsorted(engine, dir, [&](const std::string& path, const platform::DirEntry& entry) {
    if (entry.attributes.directory()) {
      exportTree(engine, path, kinds, out);
      return;
    }
    engine.logItem(path);
    ++engine.run.counters.Files;
    writeItem(path, false);
  });
}

// Reads a file line by line through the file system; lines end with LF or CR LF.
class LineReader {
 public:
  LineReader(platform::FileSystem& fs, std::string path) : m_fs(fs), m_path(std::move(path)) {}

  // False when the file cannot be read at all.
  bool open() {
    const bool ok = m_fs.readBytes(m_path, 0, kReadChunk, m_chunk);
    m_offset = m_chunk.size();
    return ok;
  }

  // The next line without its line break; false at the end of the file.
  bool next(std::string& line) {
    line.clear();
    bool any = false;
    while (m_pos < m_chunk.size() || fill()) {
      any = true;
      const auto begin = m_chunk.begin() + static_cast<std::ptrdiff_t>(m_pos);
      const auto lf = std::find(begin, m_chunk.end(), std::uint8_t{'\n'});
      line.append(begin, lf);
      m_pos = static_cast<std::size_t>(lf - m_chunk.begin());
      if (lf != m_chunk.end()) {
        ++m_pos;
        break;
      }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
  }

 private:
  // The next chunk; false at the end of the file (or when it can no longer be read).
  bool fill() {
    m_pos = 0;
    if (!m_fs.readBytes(m_path, m_offset, kReadChunk, m_chunk)) m_chunk.clear();
    m_offset += m_chunk.size();
    return !m_chunk.empty();
  }

  platform::FileSystem& m_fs;
  std::string m_path;
  std::uint64_t m_offset = 0;
  std::vector<std::uint8_t> m_chunk;
  std::size_t m_pos = 0;
};

// Positions of "file" and the six date keys among the header cells, letter case ignored.
struct ColumnMap {
  std::optional<std::size_t> file;
  std::array<std::optional<std::size_t>, kDateKindCount> kinds;

  bool valid() const {
    return file &&
           std::any_of(kinds.begin(), kinds.end(), [](const auto& c) { return c.has_value(); });
  }
  KindFlags flags() const {
    KindFlags f{};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = kinds[i].has_value();
    return f;
  }
};

ColumnMap mapColumns(const std::vector<std::string>& header) {
  ColumnMap map;
  for (std::size_t i = header.size(); i-- > 0;) {
    const std::wstring cell = foldCase(header[i]);
    if (cell == L"FILE") map.file = i;
    for (DateKind kind : kAllDateKinds) {
      if (cell == foldCase(csvKey(kind))) map.kinds[static_cast<std::size_t>(index(kind))] = i;
    }
  }
  return map;
}

std::string headerErrorText() {
  std::string text = tr(
      "The first line of your CSV file contains invalid or incomplete headers. Valid headers are:");
  text += "\r\n\r\n- file " + tr("(mandatory)") + "\r\n";
  for (DateKind kind : kAllDateKinds) text += "- " + std::string(csvKey(kind)) + "\r\n";
  return text;
}

// The dates of one data line; nullopt when the line cannot be applied.
std::optional<MyDateFile> readDataLine(const std::vector<std::string>& cells,
                                       const ColumnMap& map) {
  MyDateFile item;
  if (*map.file >= cells.size() || cells[*map.file].empty()) return std::nullopt;
  item.FileName = cells[*map.file];
  item.IsDir = item.FileName.back() == '/';
  for (DateKind kind : kAllDateKinds) {
    const auto& column = map.kinds[static_cast<std::size_t>(index(kind))];
    if (!column) continue;
    if (*column >= cells.size()) return std::nullopt;
    const std::string& cell = cells[*column];
    if (isExifKind(kind) && cell.empty()) continue;
    const auto value = ParseCsvDate(cell);
    if (!value) return std::nullopt;
    item.dates[kind] = *value;
  }
  return item;
}

}  // namespace

std::string CsvTargetName(platform::FileSystem& fs, const std::string& chosen) {
  if (fs.exists(chosen)) return chosen;
  const std::size_t slash = chosen.find_last_of('/');
  const std::size_t dot = chosen.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? chosen.substr(0, dot) : chosen) + ".csv";
}

RunCounters ExportRememberedCsv(Engine& engine, const std::string& fileName) {
  engine.run.ResetRun();
  CsvWriter out(engine, fileName);
  if (out.opened()) {
    out.write(CsvHeader(engine.RememberedKinds));
    if (engine.RememberList) {
      for (const MyDateFile& item : *engine.RememberList) {
        if (cancelRequested(engine)) break;
        engine.logItem(item.FileName);
        ++(item.IsDir ? engine.run.counters.Dirs : engine.run.counters.Files);
        out.write(CsvRow(item, engine.RememberedKinds));
      }
    }
  }
  out.finish(fileName);
  return engine.run.counters;
}

RunCounters ExportTreeCsv(Engine& engine, const std::string& directory,
                          const std::string& fileName) {
  engine.run.ResetRun();
  CsvWriter out(engine, fileName);
  if (out.opened()) {
    const KindFlags kinds = engine.options.TargetSet();
    out.write(CsvHeader(kinds));
    exportTree(engine, directory, kinds, out);
  }
  out.finish(fileName);
  return engine.run.counters;
}

RunCounters ImportCsv(Engine& engine, const std::string& fileName) {
  engine.run.ResetRun();
  int lineCount = 0;
  LineReader reader(engine.fs, fileName);
  if (!reader.open()) {
    engine.run.log.AppendLog(tr("Error reading CSV file!"));
  } else {
    std::string line;
    ColumnMap map;
    while (reader.next(line)) {
      ++lineCount;
      const std::vector<std::string> cells = SplitCsvLine(line);
      if (lineCount == 1) {
        map = mapColumns(cells);
        if (!map.valid()) {
          engine.ui.showMessage(headerErrorText(), true);
          break;
        }
        std::string question = tr("For processing, the options will be adjusted as follows:") +
                               "\r\n\r\n" + KindListText(map.flags());
        if (!engine.ui.ask(question, QuestionKind::OkCancelInformation)) break;
        engine.ui.showProgress();
        engine.options.OptTime = true;
        engine.options.OptDate = true;
        engine.options.OptTarget_Source = false;
        engine.options.SetTargets(map.flags());
        if (engine.options.OptUndo) engine.OpenUndoEntry();
        continue;
      }
      if (cancelRequested(engine)) break;
      if (cells.empty()) continue;  // a blank line names no item
      const auto item = readDataLine(cells, map);
      if (!item) {
        const bool named = *map.file < cells.size() && !cells[*map.file].empty();
        engine.countItemError(
            &RunCounters::FileAccessErrors, engine.run.counters, kErrFileAccess,
            named ? cells[*map.file] : fileName + ":" + std::to_string(lineCount));
        continue;
      }
      engine.logItem(item->FileName);
      ++(item->IsDir ? engine.run.counters.Dirs : engine.run.counters.Files);
      WriteItemDates(engine, item->FileName, item->dates, item->IsDir, engine.run.counters);
    }
  }
  if (lineCount == 0) engine.ui.showMessage(tr("The CSV file is empty!"), true);
  return engine.run.counters;
}

}  // namespace tavik::engine
