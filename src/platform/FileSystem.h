// The file-system interface everything above the platform layer works through. Two
// implementations: PosixFileSystem (the real one) and MemoryFileSystem (Windows-like semantics
// with injectable failures, for tests).
//
// Paths are UTF-8 byte strings with '/' as separator. A trailing '/' on a directory path is
// accepted. No operation throws: each reports success as a boolean and leaves its outputs
// unspecified on failure.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik::platform {

// An instant as the file system keeps it: seconds since 1970-01-01 UTC and nanoseconds.
struct TimeStamp {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;  // 0 .. 999'999'999

  friend bool operator==(const TimeStamp&, const TimeStamp&) = default;

  // Whole milliseconds since the epoch, the fraction below them dropped.
  std::int64_t milliseconds() const { return seconds * 1000 + nanoseconds / 1'000'000; }
};

// The three times of an item.
struct ItemTimes {
  TimeStamp created;
  TimeStamp modified;
  TimeStamp accessed;

  friend bool operator==(const ItemTimes&, const ItemTimes&) = default;
};

// Attribute bits, with the values of the Windows attribute set. Where the file system keeps DOS
// attributes, their read-only bit makes an item read-only as its mode does.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;

// An item's attribute set. `mode` carries the POSIX permission bits where the file system has
// them, so that restoring saved attributes puts the exact mode back.
struct Attributes {
  std::uint32_t bits = 0;
  std::uint32_t mode = 0;

  bool readOnly() const { return (bits & kAttrReadOnly) != 0; }
  bool directory() const { return (bits & kAttrDirectory) != 0; }
};

// Why the last failed operation of a file system failed, so a report can say it.
enum class FsError : std::uint8_t {
  None,
  NotFound,                 // no such item, or a folder on the way is missing
  PermissionDenied,         // the system refused access
  ReadOnly,                 // the item is read-only (its attribute or owner write bit)
  ReadOnlyMedium,           // the file system is mounted read-only
  NoSpace,                  // the medium or the user's quota is full
  HardLinked,               // a file with several names is not written anew
  ChangedDuringRun,         // the item's type or identity changed since it was listed
  CreationTimeUnsupported,  // the file system cannot store the creation time asked
  OutOfRange,               // a date outside what the file system stores
  NotRegularFile,           // a folder, pipe, socket or device where a file was expected
  ContentChanged,           // the bytes a patch expects are no longer there
  NotRecorded,              // the content watcher could not record the change, so it was not made
  AlreadyExists,            // an item has the name a rename was to give
  FolderReadOnly,           // the item's folder is read-only: no name in it changes
  System,                   // another system error; FsFailure::systemCode tells it
};

struct FsFailure {
  FsError error = FsError::None;
  int systemCode = 0;  // the system's error number, where it gave one
};

struct DirEntry {
  std::string name;  // the entry's name within its directory, no separator
  Attributes attributes;
  bool symlink = false;  // walks neither enter nor change symbolic links
  std::uint64_t size = 0;
  bool special = false;  // a pipe, socket or device: walks leave it alone
};

// One in-place change of a file: the bytes expected at `offset` and their replacement, of the
// same length.
struct BytePatch {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> expected;
  std::vector<std::uint8_t> replacement;
};

// A file open for a series of reads.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `count` bytes from `offset`, as FileSystem::readBytes does.
  virtual bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) = 0;
};

// A file being written. Nothing is visible under its name until commit() or publish() replaces
// the named file whole; an output destroyed before either leaves any former file as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // False once any write failed (a full disk, say); later writes are ignored.
  virtual bool write(std::span<const std::uint8_t> bytes) = 0;
  // Makes what was written so far the named file now, replacing a former one, and keeps the
  // output open: from then on each flush() hands the bytes written since to the system, so a
  // process killed later leaves the file with everything flushed before. Meant for journals
  // that must exist while the work they describe goes on. False when it cannot be put in place.
  virtual bool publish() = 0;
  // Hands the bytes written so far to the system (without waiting for the medium). False once a
  // write failed.
  virtual bool flush() = 0;
  // Puts the file in place whole (after a publish: syncs it to the medium). False when a write
  // failed or the file cannot be put in place.
  virtual bool commit() = 0;
  // Why the first failed write, publish, flush or commit failed.
  virtual FsFailure failure() const { return {}; }
};

// Told of every content change before it is made, so it can be recorded ahead of the change.
class ContentWatcher {
 public:
  virtual ~ContentWatcher() = default;
  // patchFile is about to apply `patches` to `path`. False keeps the file as it is and fails
  // the patch.
  virtual bool beforePatch(const std::string& path, std::span<const BytePatch> patches) = 0;
  // replaceFile is about to give `path` the content `bytes`. False keeps the file as it is and
  // fails the replacement.
  virtual bool beforeReplace(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Why the last operation that failed did; kept until the next failure sets it again, so
  // read it right after a call returned false.
  FsFailure lastFailure() const { return m_lastFailure; }
  // Forgets the last failure, so that after a call that may fail for reasons of its own (a
  // reader's checks) a failure found here is known to be of that call.
  void clearFailure() { m_lastFailure = {}; }

  // From now on `watcher` (null for none) is told of each content change first. Returns the
  // watcher it replaces.
  ContentWatcher* watchContent(ContentWatcher* watcher) {
    ContentWatcher* former = m_watcher;
    m_watcher = watcher;
    return former;
  }

  // Walks. A walk holds each directory it lists for as long as it works on what the directory
  // holds (see DirectoryHold). Below a held directory every step keeps to what the walk found:
  // - nothing is reached through a symbolic link: each directory on the way is entered from its
  //   parent and must be the one its parent's listing showed, and a link in an item's last
  //   component is never followed;
  // - each step acts on the item its directory's listing showed (an item never listed: the one
  //   its first step found). Anything else found there (a link, a folder, a pipe, another file)
  //   is left alone and the step fails with FsError::ChangedDuringRun.
  // The topmost held directory of a tree is a path the caller named: it is reached as named, a
  // link followed. So are items outside every held directory (named on a command line or in a
  // CSV file); from an item's first step on, its further steps in a row must find the same item
  // there, else they fail with ChangedDuringRun. Holds nest and are counted: a directory stays
  // held until each of its holds has been released. By default a file system keeps no holds.
  virtual void holdDirectory(const std::string& dir) { static_cast<void>(dir); }
  virtual void releaseDirectory(const std::string& dir) { static_cast<void>(dir); }

  // The entries of a directory, without "." and "..", in the order the file system enumerates
  // them. Symbolic links are reported, not followed.
  virtual bool listDirectory(const std::string& dir, std::vector<DirEntry>& entries) = 0;

  // Attributes and times follow a symbolic link the path names directly.
  virtual bool readAttributes(const std::string& path, Attributes& attributes) = 0;
  // Changes the read-only state to that of `attributes` (and, where the file system has them,
  // the permission bits to `attributes.mode`). Other attribute bits are left as they are.
  virtual bool writeAttributes(const std::string& path, const Attributes& attributes) = 0;

  virtual bool readTimes(const std::string& path, ItemTimes& times) = 0;
  // Sets all three times in one call. A read-only file refuses (even for a privileged user). A
  // creation time the file system cannot store fails the whole call before anything changes
  // (FsError::CreationTimeUnsupported), unless it keeps the creation time: it equals the present
  // one, or, where the creation time is derived from the other times (see storesCreationTime),
  // the one the item showed at the first of its steps in a row. So the former times can always
  // be put back, although writing a modified time moved the derived value.
  virtual bool writeTimes(const std::string& path, const ItemTimes& times) = 0;

  virtual bool exists(const std::string& path) = 0;
  virtual bool isFile(const std::string& path) = 0;
  virtual bool isDirectory(const std::string& path) = 0;
  virtual bool fileSize(const std::string& path, std::uint64_t& size) = 0;

  // Reads up to `count` bytes from `offset`; `bytes` holds what was there (shorter at the end
  // of the file, empty past it).
  virtual bool readBytes(const std::string& path, std::uint64_t offset, std::size_t count,
                         std::vector<std::uint8_t>& bytes) = 0;

  // Opens `path` for several reads; null when it cannot be opened. By default each read goes
  // through readBytes; a file system with real handles keeps the file open instead.
  virtual std::unique_ptr<InputFile> openForReading(const std::string& path);

  // Applies the patches to an existing file in place: every `expected` run is compared first,
  // and when any differs (the file changed underneath) nothing is written. The file keeps its
  // identity, size, owner, mode and extended attributes, and its modified and access times are
  // put back exactly as they were. A read-only file refuses. The content watcher, if any, is
  // told first.
  bool patchFile(const std::string& path, std::span<const BytePatch> patches);

  // Starts writing a file that will create or replace `path`; null when it cannot be created
  // there (no such folder, a read-only file of that name). Until it is put in place the new file
  // has no name where the file system allows that, so a process killed before leaves nothing
  // behind; elsewhere it is a hidden temporary file beside the target.
  virtual std::unique_ptr<OutputFile> createFile(const std::string& path) = 0;

  // Creates or replaces a file with `bytes`, whole or not at all.
  bool writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const auto out = createFile(path);
    return out && out->write(bytes) && out->commit();
  }

  // What replaceFile could not carry over from the former file.
  struct ReplaceReport {
    bool replaced = false;                    // the file was written anew
    bool creationTimeLost = false;            // the new file has its own creation time
    bool groupLost = false;                   // the new file has the caller's group
    std::vector<std::string> attributesLost;  // extended attributes the system would not copy
  };

  // Replaces the content of an existing regular file whose length must change: a new file in
  // the same folder is written whole and flushed, takes the former file's mode, owner, modified
  // and access times and extended attributes, and is renamed over it in one step. `report` says
  // what could not be kept. A read-only file refuses, as do a file with several names (they
  // would be split) and one whose owner the caller cannot give the new file. On failure the
  // former file stays as it was. The new file is made as createFile makes its files. A symbolic
  // link the path names is followed, except below a held directory. By default a file system
  // cannot do this and refuses. The content watcher, if any, is told first.
  bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                   ReplaceReport& report);

  // Whether the item's creation time is one the file system keeps (a birth time, or one an
  // extended attribute holds), rather than the earliest of its change, modified and access
  // times. True where the item cannot be looked at.
  virtual bool storesCreationTime(const std::string& path);

  virtual bool deleteFile(const std::string& path) = 0;

  // Gives the regular file `from` the name `to` (in its folder or another of the same volume)
  // in one step, never replacing an item: when `to` names one, the call fails with
  // FsError::AlreadyExists and both stay as they were. The file keeps its identity, content,
  // times and attributes. The folders on the way are followed; the last component of either
  // path is not (a symbolic link there is no regular file). A folder without its owner's write
  // permission refuses (FsError::FolderReadOnly), even for a privileged user; the read-only
  // attribute of a Windows folder, which the system ignores for names, does not.
  virtual bool renameFile(const std::string& from, const std::string& to) = 0;

  // Creates the directory and any missing parents; true when it exists afterwards.
  virtual bool createDirectories(const std::string& path) = 0;

 protected:
  // patchFile and replaceFile once the watcher agreed.
  virtual bool patchInPlace(const std::string& path, std::span<const BytePatch> patches) = 0;
  // By default a file system cannot write a file anew and refuses.
  virtual bool writeAnew(const std::string& path, std::span<const std::uint8_t> bytes,
                         ReplaceReport& report);

  // Records why an operation is about to return false.
  void setFailure(FsError error, int systemCode = 0) { m_lastFailure = {error, systemCode}; }

 private:
  ContentWatcher* m_watcher = nullptr;
  FsFailure m_lastFailure;
};

// A walk's hold on a directory (FileSystem::holdDirectory) from construction to destruction.
class DirectoryHold {
 public:
  DirectoryHold(FileSystem& fs, std::string dir) : m_fs(&fs), m_dir(std::move(dir)) {
    m_fs->holdDirectory(m_dir);
  }
  ~DirectoryHold() {
    if (m_fs != nullptr) m_fs->releaseDirectory(m_dir);
  }
  DirectoryHold(const DirectoryHold&) = delete;
  DirectoryHold& operator=(const DirectoryHold&) = delete;
  DirectoryHold(DirectoryHold&& other) noexcept
      : m_fs(std::exchange(other.m_fs, nullptr)), m_dir(std::move(other.m_dir)) {}
  DirectoryHold& operator=(DirectoryHold&&) = delete;

 private:
  FileSystem* m_fs;
  std::string m_dir;
};

}  // namespace tavik::platform
