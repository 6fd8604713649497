// The state all runs share: the live counters, the cancel flag, the item being processed and
// the progress log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavik::engine {

struct RunCounters {
  std::int32_t Files = 0;
  std::int32_t Dirs = 0;
  std::int32_t WriteProtected = 0;
  std::int32_t FileAccessErrors = 0;
  std::int32_t NoSource = 0;
  std::int32_t DirAccessErrors = 0;
  std::int32_t NoExif = 0;
  std::int32_t ExifWriteErrors = 0;
  // Files that lacked one of the EXIF target tags: the tags they had were written.
  std::int32_t MissingTargetTags = 0;
  // Files whose XMP sidecar could not take the new date.
  std::int32_t SidecarWriteErrors = 0;
  // Files written anew, as a change of their length demands (no error): a new inode, and a
  // creation time of their own where the file system cannot set it.
  std::int32_t WrittenAnew = 0;
  // Files whose dates took a new offset but lacked an offset tag for one of them: the dates were
  // written, that offset not.
  std::int32_t MissingOffsetTags = 0;
  // Files of another camera than the run keeps to, passed over (no error).
  std::int32_t OtherCamera = 0;
  // Live Photo pairs whose halves were taken up together (no error).
  std::int32_t Pairs = 0;

  void zero() { *this = RunCounters{}; }
  void add(const RunCounters& other);
  // Field by field, the larger of the two.
  void maximum(const RunCounters& other);
  int errorTotal() const;

  friend bool operator==(const RunCounters&, const RunCounters&) = default;
};

// The item error codes that start a log line; each ends with a blank.
inline constexpr const char* kErrDirAccess = "ERR:DIRACCESS ";
inline constexpr const char* kErrFileAccess = "ERR:FILEACCESS ";
inline constexpr const char* kErrWriteProtected = "ERR:WRITEPROTECTED ";
inline constexpr const char* kErrExifRead = "ERR:EXIFREAD ";
inline constexpr const char* kErrExifWrite = "ERR:EXIFWRITE ";
inline constexpr const char* kErrNoSource = "ERR:NOSOURCE ";
inline constexpr const char* kErrSidecarWrite = "ERR:SIDECARWRITE ";

// The progress log: lines are only appended, until a window clears it. A window follows new
// lines by remembering how many it has shown; `generation` changes at every clear, so a
// follower knows to start again from line 0.
class ProgressLog {
 public:
  // A text with line breaks (CR LF, LF or CR) becomes several lines.
  void AppendLog(const std::string& text);
  void clear();

  const std::vector<std::string>& lines() const { return m_lines; }
  std::uint64_t generation() const { return m_generation; }

 private:
  std::vector<std::string> m_lines;
  std::uint64_t m_generation = 0;
};

struct RunState {
  RunCounters counters;  // the live record of the current run
  bool CancelRequested = false;
  std::string CurrentItemText;
  ProgressLog log;
  // How far a run whose size is known in advance has come: the items of a list (files chosen,
  // an undo entry, the remembered dates) or the bytes of a CSV file, all of them and those
  // taken up. A walk's size is known only at its end: its total stays 0.
  std::uint64_t ProgressTotal = 0;
  std::uint64_t ProgressDone = 0;

  // Start of a run: zero the counters and the progress, clear the cancel flag and the current
  // item.
  void ResetRun();
  // A run over `total` items (or bytes) starts.
  void startProgress(std::uint64_t total) {
    ProgressTotal = total;
    ProgressDone = 0;
  }
};

}  // namespace tavik::engine
