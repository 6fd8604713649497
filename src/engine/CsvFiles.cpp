#include "engine/CsvFiles.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "engine/Collation.h"
#include "engine/Conversion.h"
#include "engine/CsvFormat.h"
#include "engine/DirectoryListing.h"
#include "engine/FailureText.h"
#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "engine/RememberedDates.h"
#include "engine/RenameFiles.h"
#include "i18n/Tr.h"
#include "platform/PathForm.h"

namespace tavik::engine {
namespace {

using i18n::tr;

constexpr std::size_t kReadChunk = 1 << 16;

class CsvWriter {
 public:
  CsvWriter(Engine& engine, const std::string& fileName)
      : m_engine(engine),
        m_out(engine.fs.createFile(fileName)),
        m_createFailure(engine.fs.lastFailure()) {}

  bool opened() const { return m_out != nullptr; }
  void write(const std::string& text) {
    m_out->write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }
  // Puts the file in place. On any failure the file is not there, the log says so, and the run
  // counts it as a file it could not write, so the summary does not report success.
  void finish(const std::string& fileName) {
    if (m_out && m_out->commit()) return;
    const platform::FsFailure why = m_out ? m_out->failure() : m_createFailure;
    m_engine.run.log.AppendLog(tr("Error writing CSV file!"));
    m_engine.countItemError(&RunCounters::FileAccessErrors, m_engine.run.counters, kErrFileAccess,
                            fileName, FailureText(why));
  }

 private:
  Engine& m_engine;
  std::unique_ptr<platform::OutputFile> m_out;
  platform::FsFailure m_createFailure;
};

void exportTree(Engine& engine, const std::string& directory, const KindFlags& kinds,
                CsvTimes times, CsvWriter& out) {
  auto writeItem = [&](const std::string& path, ItemKind item) {
    ItemRead read;
    if (!ReadItemDates(engine, path, item, engine.run.counters, read)) return;
    if (read.otherCamera) {
      ++engine.run.counters.OtherCamera;
    } else {
      out.write(CsvRow(MyDateFile{read.dates,
                                  path,
                                  item == ItemKind::Directory,
                                  ExactTimes::of(read.fileTimes.stamps),
                                  {},
                                  {}},
                       kinds, times, engine.options.ActiveConversion()));
    }
  };
  WalkTree(
      engine, directory, TreeDirectories::Items,
      [&](const std::string& dir) { writeItem(dir, ItemKind::Directory); },
      [&](const std::string& path, const platform::DirEntry&) { writeItem(path, ItemKind::File); });
}

// Reads a CSV file record by record through the file system, a chunk at a time. A UTF-8
// byte-order mark at its start is skipped.
class CsvReader {
 public:
  CsvReader(platform::FileSystem& fs, const std::string& path) : m_file(fs.openForReading(path)) {}

  // False when the file cannot be opened or read.
  bool open() {
    if (!m_file || !m_file->read(0, kReadChunk, m_chunk)) return false;
    m_offset = m_chunk.size();
    constexpr std::uint8_t kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    if (m_chunk.size() >= 3 &&
        std::equal(std::begin(kByteOrderMark), std::end(kByteOrderMark), m_chunk.begin())) {
      m_pos = 3;
    }
    return true;
  }

  // The next record; null at the end of the file.
  const CsvParser::Record* next() {
    while (m_pos < m_chunk.size() || fill()) {
      const char c = static_cast<char>(m_chunk[m_pos++]);
      if (m_parser.take(c)) return &m_parser.record();
    }
    return m_parser.finish() ? &m_parser.record() : nullptr;
  }
  // The bytes of the file read into records so far.
  std::uint64_t consumed() const { return m_offset - (m_chunk.size() - m_pos); }

 private:
  // The next chunk; false at the end of the file (or when it can no longer be read).
  bool fill() {
    m_pos = 0;
    if (!m_file->read(m_offset, kReadChunk, m_chunk)) m_chunk.clear();
    m_offset += m_chunk.size();
    return !m_chunk.empty();
  }

  std::unique_ptr<platform::InputFile> m_file;
  CsvParser m_parser;
  std::uint64_t m_offset = 0;
  std::vector<std::uint8_t> m_chunk;
  std::size_t m_pos = 0;
};

// Positions of "file" and the six date keys among the header cells, letter case ignored.
struct ColumnMap {
  std::optional<std::size_t> file;
  std::array<std::optional<std::size_t>, kDateKindCount> kinds;
  std::optional<std::size_t> content;  // a backup's record of the content each write changed
  std::optional<std::size_t> renamed;  // a backup's record of the path each rename gave
  bool repeated = false;               // a key names two columns: which one holds the value?
  bool nul = false;                    // the header holds a NUL byte

  bool anyKind() const {
    return std::any_of(kinds.begin(), kinds.end(), [](const auto& c) { return c.has_value(); });
  }
  bool valid() const { return file && !repeated && !nul && (anyKind() || renamed); }
  KindFlags flags() const {
    KindFlags f{};
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = kinds[i].has_value();
    return f;
  }
};

ColumnMap mapColumns(const CsvParser::Record& header) {
  ColumnMap map;
  map.nul = header.nul;
  const auto take = [&](std::optional<std::size_t>& column, std::size_t i) {
    if (column) map.repeated = true;
    column = i;
  };
  for (std::size_t i = 0; i < header.cells.size(); ++i) {
    const std::wstring cell = foldCase(header.cells[i]);
    if (cell == L"FILE") take(map.file, i);
    if (cell == foldCase(kCsvContentKey)) take(map.content, i);
    if (cell == foldCase(kCsvRenamedKey)) take(map.renamed, i);
    for (DateKind kind : kAllDateKinds) {
      if (cell == foldCase(csvKey(kind))) take(map.kinds[static_cast<std::size_t>(index(kind))], i);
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

// What keeps a data line from being applied.
enum class LineProblem { None, InvalidLine, InvalidDate };

struct DataLine {
  MyDateFile item;
  KindFlags kinds{};  // the kinds the line gives a date for
  LineProblem problem = LineProblem::None;
};

// The item and dates of one data line. A line with too few cells, without a path or with an
// unclosed quote is invalid; so is one whose date cell holds no valid date. An empty EXIF cell
// leaves that kind alone.
DataLine readDataLine(const CsvParser::Record& record, const ColumnMap& map,
                      platform::FileSystem& fs, std::string_view activeConversion) {
  DataLine line;
  const auto& cells = record.cells;
  if (!record.complete || record.nul || *map.file >= cells.size() || cells[*map.file].empty()) {
    line.problem = LineProblem::InvalidLine;
    return line;
  }
  MyDateFile& item = line.item;
  if (map.renamed && *map.renamed < cells.size() && !cells[*map.renamed].empty()) {
    // A rename's record: its dates, if any, were the file's before and after alike.
    item.FileName = platform::innerPath(cells[*map.file]);
    item.RenamedTo = platform::innerPath(cells[*map.renamed]);
    return line;
  }
  if (map.content && *map.content < cells.size()) {
    // A backup's content cell that cannot be read is no way back: the line is applied by its
    // dates, which are whole without it.
    item.content = parseContentCell(cells[*map.content]).value_or(ContentChange{});
  }
  item.FileName = platform::innerPath(cells[*map.file]);
  item.IsDir = item.FileName.back() == '/' || fs.isDirectory(item.FileName);
  for (DateKind kind : kAllDateKinds) {
    const auto& column = map.kinds[static_cast<std::size_t>(index(kind))];
    if (!column) continue;
    if (*column >= cells.size()) {
      line.problem = LineProblem::InvalidLine;
      return line;
    }
    const std::string& cell = cells[*column];
    if (isExifKind(kind) && cell.empty()) continue;
    const auto date = ParseCsvCell(cell);
    if (!date) {
      line.problem = LineProblem::InvalidDate;
      return line;
    }
    item.dates[kind] = date->value;
    if (date->instant && !isExifKind(kind)) {
      // The file-system value is the instant's, as this system shows it.
      item.dates[kind] =
          ConvertFromFileTime(activeConversion, platform::fileTimeFromStamp(*date->instant));
      if (kind == DateKind::Created) item.exact.created = date->instant;
      if (kind == DateKind::Modified) item.exact.modified = date->instant;
      if (kind == DateKind::LastAccess) item.exact.lastaccess = date->instant;
    }
    line.kinds[static_cast<std::size_t>(index(kind))] = true;
  }
  return line;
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

RunCounters ExportTreeCsv(Engine& engine, const std::string& directory, const std::string& fileName,
                          CsvTimes times) {
  engine.StartRun();
  CsvWriter out(engine, fileName);
  if (out.opened()) {
    const KindFlags& kinds = engine.plan.fileTargets;
    out.write(CsvHeader(kinds));
    exportTree(engine, directory, kinds, times, out);
  }
  out.finish(fileName);
  return engine.run.counters;
}

RunCounters ImportCsv(Engine& engine, const std::string& fileName) {
  engine.run.ResetRun();
  CsvReader reader(engine.fs, fileName);
  if (!reader.open()) {
    engine.run.log.AppendLog(tr("Error reading CSV file!"));
    engine.ui.showMessage(
        ReplacePlaceholder(tr("The CSV file %s% cannot be opened."), "%s%", fileName),
        MessageKind::Error);
    return engine.run.counters;
  }
  int records = 0;
  ColumnMap map;
  std::vector<MyDateFile> renames;
  std::uint64_t size = 0;
  const bool sized = engine.fs.fileSize(fileName, size);
  while (const CsvParser::Record* record = reader.next()) {
    ++records;
    engine.run.ProgressDone = reader.consumed();
    if (records == 1) {
      map = mapColumns(*record);
      if (!map.valid()) {
        engine.ui.showMessage(headerErrorText(), MessageKind::Error);
        break;
      }
      const std::string question =
          map.anyKind() ? tr("For processing, the options will be adjusted as follows:") +
                              "\r\n\r\n" + KindListText(map.flags())
                        : tr("The renamed files listed in the CSV file will get back the names "
                             "they had.");
      if (!engine.ui.ask(question, QuestionKind::OkCancelInformation)) break;
      engine.ui.showProgress();
      engine.options.OptTime = true;
      engine.options.OptDate = true;
      engine.options.OptTarget_Source = false;
      // What is read of an item follows what its line writes, so a line without EXIF dates
      // never touches a file's content.
      for (const KindOptions& k : kKindOptions) {
        if (isExifKind(k.kind)) engine.options.*k.source = false;
      }
      engine.options.SetTargets(map.flags());
      engine.StartRun();
      engine.StartChanges(map.anyKind() ? RunChanges::Dates : RunChanges::Names);
      // The file's bytes measure how far the run has come: its lines are not counted ahead.
      if (sized) engine.run.startProgress(size);
      continue;
    }
    if (cancelRequested(engine)) break;
    if (record->cells.empty()) continue;  // a blank line names no item
    const DataLine line = readDataLine(*record, map, engine.fs, engine.options.ActiveConversion());
    if (line.problem != LineProblem::None) {
      const std::string what = line.problem == LineProblem::InvalidDate
                                   ? tr("invalid date in line %n%")
                                   : tr("invalid line %n%");
      engine.countItemError(&RunCounters::FileAccessErrors, engine.run.counters, kErrFileAccess,
                            fileName,
                            ReplacePlaceholder(what, "%n%", std::to_string(record->line)));
      continue;
    }
    const MyDateFile& item = line.item;
    if (!item.RenamedTo.empty()) {
      renames.push_back(item);
      continue;
    }
    engine.logItem(item.FileName);
    ++(item.IsDir ? engine.run.counters.Dirs : engine.run.counters.Files);
    // The line writes the kinds it holds.
    engine.options.SetTargets(line.kinds);
    engine.plan.setTargets(line.kinds);
    // A failure was counted.
    static_cast<void>(WriteItemDates(engine, item.FileName, item.dates, item.kind(),
                                     engine.run.counters, &item.exact, &item.content));
  }
  // The renames go back last to first, so that each name is free again when it is taken back.
  if (!engine.run.CancelRequested) RenameBack(engine, renames);
  if (records > 1) {
    engine.options.SetTargets(map.flags());
    engine.plan.setTargets(map.flags());
  }
  if (records == 0) engine.ui.showMessage(tr("The CSV file is empty!"), MessageKind::Error);
  return engine.run.counters;
}

}  // namespace tavik::engine
