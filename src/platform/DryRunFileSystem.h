// A file system for trial runs: reads go through to a real file system, writes stay in memory.
// Later reads in the same run see the pretend writes (times, attributes, patched bytes, files
// created or deleted), so every command runs unchanged and behaves as it would for real,
// while the disk is never touched.
//
// Refusals it can foresee are kept (a read-only file refuses times and patches, a patch whose
// expected bytes differ changes nothing, a file cannot be created in a missing folder, a rename
// never replaces an item, nor changes a name in a read-only folder). A file renamed in the run is
// read on disk under its former name. What
// only the real write would reveal (a creation time the file system cannot store, a missing
// permission) is not foreseen.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::platform {

class DryRunFileSystem final : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& real) : m_real(real) {}

  // Walks hold the real file system's directories: what is read keeps to the items they found.
  void holdDirectory(const std::string& dir) override { m_real.holdDirectory(dir); }
  void releaseDirectory(const std::string& dir) override { m_real.releaseDirectory(dir); }
  bool listDirectory(const std::string& dir, std::vector<DirEntry>& entries) override;
  bool readAttributes(const std::string& path, Attributes& attributes) override;
  bool writeAttributes(const std::string& path, const Attributes& attributes) override;
  bool readTimes(const std::string& path, ItemTimes& times) override;
  bool writeTimes(const std::string& path, const ItemTimes& times) override;
  bool exists(const std::string& path) override;
  bool isFile(const std::string& path) override;
  bool isDirectory(const std::string& path) override;
  bool fileSize(const std::string& path, std::uint64_t& size) override;
  bool readBytes(const std::string& path, std::uint64_t offset, std::size_t count,
                 std::vector<std::uint8_t>& bytes) override;
  std::unique_ptr<OutputFile> createFile(const std::string& path) override;
  bool deleteFile(const std::string& path) override;
  bool renameFile(const std::string& from, const std::string& to) override;
  bool createDirectories(const std::string& path) override;
  bool storesCreationTime(const std::string& path) override {
    return m_real.storesCreationTime(onDisk(normalise(path)));
  }

  // The content of a file written in this run (created or replaced), if any.
  const std::vector<std::uint8_t>* createdContent(const std::string& path) const;

 protected:
  bool patchInPlace(const std::string& path, std::span<const BytePatch> patches) override;
  bool writeAnew(const std::string& path, std::span<const std::uint8_t> bytes,
                 ReplaceReport& report) override;

 private:
  // A pretend change to an item that exists on disk.
  struct Overlay {
    std::optional<ItemTimes> times;
    std::optional<Attributes> attributes;
    std::vector<BytePatch> patches;  // in the order they were applied
  };
  // A file that exists only in this run.
  struct Created {
    std::vector<std::uint8_t> content;
    ItemTimes times;
    Attributes attributes;
  };
  class Output;

  static std::string normalise(const std::string& path);
  void storeCreated(const std::string& key, std::vector<std::uint8_t> content);
  const Overlay* overlay(const std::string& key) const;
  // Reads a field of the item at `path` as this run left it: that of a file created in the run,
  // else that of its overlay, else what `readReal` reads on disk. False for an item deleted in
  // the run.
  template <typename T>
  bool readField(const std::string& path, T Created::*created, std::optional<T> Overlay::*overlaid,
                 bool (FileSystem::*readReal)(const std::string&, T&), T& value);
  // Stores a field as the run changes it: on a file created in the run, else in its overlay (a
  // folder created in the run keeps what it was created with).
  template <typename T>
  void storePretendValue(const std::string& key, T Created::*created,
                         std::optional<T> Overlay::*overlaid, const T& value);
  bool isDeleted(const std::string& key) const { return m_deleted.contains(key); }
  // Where the file `key` names lies on disk: its former name when it was renamed in the run.
  std::string onDisk(const std::string& key) const;
  // The name `key` is no longer there: what the run made of it goes, and a file of that name on
  // disk counts as deleted.
  void dropName(const std::string& key);

  FileSystem& m_real;
  std::map<std::string, Overlay> m_overlays;
  std::map<std::string, Created> m_created;  // sorted, so a folder's files lie together
  std::set<std::string> m_deleted;
  std::set<std::string> m_directories;           // folders created in this run
  std::map<std::string, std::string> m_renamed;  // a name given in this run -> the file on disk
};

}  // namespace tavik::platform
