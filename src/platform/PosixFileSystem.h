// The real file system, through POSIX and Linux calls.
//
// Mapping of the Windows notions the engine expects:
// - creation time: the statx birth time; where the file system has none, the NTFS or SMB
//   extended attribute, else the earliest of the change, modified and access times. Written
//   through those extended attributes only; elsewhere a write that would change it fails.
// - read-only: the owner's write bit is clear. A read-only file refuses time and content
//   writes even for root.
// - hidden and system: the DOS attributes of Samba/Wine (user.DOSATTRIB) or NTFS
//   (system.ntfs_attrib) where present.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "platform/FileSystem.h"
#include "platform/ItemRecords.h"

namespace tavik::platform {

class PosixFileSystem final : public FileSystem {
 public:
  // Long enough for the steps of any one item, short enough that a later look sees it anew.
  static constexpr std::chrono::seconds kItemFreshness{2};

  // What the system said of an item serves the item's next steps for `freshness` at most.
  explicit PosixFileSystem(std::chrono::steady_clock::duration freshness = kItemFreshness)
      : m_records(freshness) {}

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
  std::unique_ptr<InputFile> openForReading(const std::string& path) override;
  std::unique_ptr<OutputFile> createFile(const std::string& name) override;
  bool deleteFile(const std::string& path) override;
  bool createDirectories(const std::string& path) override;

 protected:
  bool patchInPlace(const std::string& path, std::span<const BytePatch> patches) override;
  bool writeAnew(const std::string& name, std::span<const std::uint8_t> bytes,
                 ReplaceReport& report) override;

 private:
  // Records the failure (by default the one errno names) and returns false.
  bool failed(std::optional<FsError> error = std::nullopt);
  // The item `path` names, links followed: as known, or asked of the system (null when it
  // cannot be, errno telling why).
  ItemRecords::Record* item(const std::string& path);
  // Its DOS attribute bits, read once.
  std::uint32_t itemDosBits(const std::string& path, ItemRecords::Record& record);
  // The DOS attribute bits of the item `st` describes; `onNtfsLike` allows the NTFS attribute.
  std::uint32_t dosBits(const char* path, const struct statx& st, bool followLinks,
                        bool onNtfsLike);
  // The item refuses writes as on Windows: its owner write bit is clear, or its DOS attributes
  // say read-only. Directories take their times whatever they say.
  bool refusesWrites(const char* path, const struct statx& st);
  bool refusesWrites(const std::string& path, ItemRecords::Record& record);

  // Devices known to have no NTFS attribute, or no extended attributes at all, so reading
  // attributes there skips those lookups.
  std::unordered_set<std::uint64_t> m_withoutNtfsAttributes;
  std::unordered_set<std::uint64_t> m_withoutXattrs;
  ItemRecords m_records;
  uid_t m_effectiveUser = ::geteuid();
};

}  // namespace tavik::platform
