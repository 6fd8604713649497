// An in-memory file system with the semantics the engine expects from Windows: a settable
// creation time, read-only, hidden and system attributes, and failures injected per path. For
// fast, deterministic tests of everything above the platform layer.
//
// Paths are absolute ("/a/b"); a trailing '/' is ignored. Entries are enumerated in the order
// they were created. Everything is case-sensitive, as on Linux.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::platform {

class MemoryFileSystem final : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;

  // Building the tree. Missing parent directories are created with the same times. A file that
  // exists already is replaced; a directory that exists keeps its entries and takes the new
  // times and attributes.
  void addDirectory(const std::string& path, const ItemTimes& times = {},
                    std::uint32_t attributeBits = 0);
  void addFile(const std::string& path, std::vector<std::uint8_t> content = {},
               const ItemTimes& times = {}, std::uint32_t attributeBits = 0);
  void addSymlink(const std::string& path);

  // The times files written through createFile get.
  void setNow(const TimeStamp& now) { m_now = now; }

  // Injected failures.
  void failOpen(const std::string& path) { m_failOpen.insert(normalise(path)); }
  void failWrite(const std::string& path) { m_failWrite.insert(normalise(path)); }
  void failList(const std::string& dir) { m_failList.insert(normalise(dir)); }
  // The item is listed once more, then gone.
  void vanishAfterListing(const std::string& path) { m_vanish.insert(normalise(path)); }

  // Inspection; an unknown path yields empty content and zero times.
  std::vector<std::uint8_t> content(const std::string& path) const;
  ItemTimes times(const std::string& path) const;
  std::uint32_t attributeBits(const std::string& path) const;
  // How many writes of times, attributes or content reached any item.
  int writeCount() const { return m_writes; }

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
  bool createDirectories(const std::string& path) override;

 protected:
  bool patchInPlace(const std::string& path, std::span<const BytePatch> patches) override;
  bool writeAnew(const std::string& path, std::span<const std::uint8_t> bytes,
                 ReplaceReport& report) override;

 private:
  struct Node;

  static std::string normalise(const std::string& path);
  Node* find(const std::string& path) const;
  Node* findOpenable(const std::string& path) const;
  Node* findWritable(const std::string& path) const;
  Node& makeParents(const std::string& path, const ItemTimes& times);
  Node& place(const std::string& path, std::unique_ptr<Node> node);
  bool remove(const std::string& path);
  // Why an item that could not be found or opened was not: missing, or an injected failure.
  FsError absence(const std::string& path) const;
  // Records the failure and returns false.
  bool refuse(FsError error, int systemCode = 0);

  std::unique_ptr<Node> m_root;
  TimeStamp m_now{1'700'000'000, 0};
  std::set<std::string> m_failOpen, m_failWrite, m_failList, m_vanish;
  int m_writes = 0;
};

}  // namespace tavik::platform
