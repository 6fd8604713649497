#include "engine/RunState.h"

#include <algorithm>

namespace tavik::engine {

void RunCounters::add(const RunCounters& o) {
  Files += o.Files;
  Dirs += o.Dirs;
  WriteProtected += o.WriteProtected;
  FileAccessErrors += o.FileAccessErrors;
  NoSource += o.NoSource;
  DirAccessErrors += o.DirAccessErrors;
  NoExif += o.NoExif;
  ExifWriteErrors += o.ExifWriteErrors;
  MissingTargetTags += o.MissingTargetTags;
  SidecarWriteErrors += o.SidecarWriteErrors;
  WrittenAnew += o.WrittenAnew;
  MissingOffsetTags += o.MissingOffsetTags;
  OtherCamera += o.OtherCamera;
  Pairs += o.Pairs;
}

void RunCounters::maximum(const RunCounters& o) {
  Files = std::max(Files, o.Files);
  Dirs = std::max(Dirs, o.Dirs);
  WriteProtected = std::max(WriteProtected, o.WriteProtected);
  FileAccessErrors = std::max(FileAccessErrors, o.FileAccessErrors);
  NoSource = std::max(NoSource, o.NoSource);
  DirAccessErrors = std::max(DirAccessErrors, o.DirAccessErrors);
  NoExif = std::max(NoExif, o.NoExif);
  ExifWriteErrors = std::max(ExifWriteErrors, o.ExifWriteErrors);
  MissingTargetTags = std::max(MissingTargetTags, o.MissingTargetTags);
  SidecarWriteErrors = std::max(SidecarWriteErrors, o.SidecarWriteErrors);
  WrittenAnew = std::max(WrittenAnew, o.WrittenAnew);
  MissingOffsetTags = std::max(MissingOffsetTags, o.MissingOffsetTags);
  OtherCamera = std::max(OtherCamera, o.OtherCamera);
  Pairs = std::max(Pairs, o.Pairs);
}

int RunCounters::errorTotal() const {
  return WriteProtected + FileAccessErrors + NoSource + DirAccessErrors + NoExif + ExifWriteErrors +
         MissingTargetTags + SidecarWriteErrors + MissingOffsetTags;
}

void ProgressLog::AppendLog(const std::string& text) {
  std::size_t start = 0;
  while (true) {
    const std::size_t brk = text.find_first_of("\r\n", start);
    if (brk == std::string::npos) {
      m_lines.push_back(text.substr(start));
      return;
    }
    m_lines.push_back(text.substr(start, brk - start));
    start = brk + ((text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n') ? 2 : 1);
    if (start == text.size()) return;
  }
}

void ProgressLog::clear() {
  m_lines.clear();
  ++m_generation;
}

void RunState::ResetRun() {
  counters.zero();
  ProgressTotal = 0;
  ProgressDone = 0;
  CancelRequested = false;
  CurrentItemText.clear();
}

}  // namespace tavik::engine
