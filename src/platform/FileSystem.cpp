/*
 * Default behaviour of the file-system interface: a reader bound to a path, and the public patch
 * and replace calls, which ask the content watcher first and pass to the protected overrides only
 * when it agrees.
 */
#include "platform/FileSystem.h"

#include "platform/SystemErrors.h"

namespace tavik::platform {
namespace {

// Holds no handle: each read looks the path up again through readBytes, and the file system it
// refers to must outlive it.
class ReadThroughInputFile final : public InputFile {
 public:
  ReadThroughInputFile(FileSystem& fs, std::string path) : m_fs(fs), m_path(std::move(path)) {}
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) override {
    return m_fs.readBytes(m_path, offset, count, bytes);
  }

 private:
  FileSystem& m_fs;
  std::string m_path;
};

}  // namespace

std::unique_ptr<InputFile> FileSystem::openForReading(const std::string& path) {
  return std::make_unique<ReadThroughInputFile>(*this, path);
}

bool FileSystem::patchFile(const std::string& path, std::span<const BytePatch> patches) {
  // A refusal fails the call with NotRecorded and leaves the file untouched, because the change is
  // made only once it has been recorded.
  if (m_watcher != nullptr && !m_watcher->beforePatch(path, patches)) {
    setFailure(FsError::NotRecorded);
    return false;
  }
  return patchInPlace(path, patches);
}

bool FileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes,
                             ReplaceReport& report) {
  // Cleared first, so that a refusal by the watcher leaves no report from an earlier call.
  report = {};
  if (m_watcher != nullptr && !m_watcher->beforeReplace(path, bytes)) {
    setFailure(FsError::NotRecorded);
    return false;
  }
  return writeAnew(path, bytes, report);
}

bool FileSystem::storesCreationTime(const std::string&) { return true; }

bool FileSystem::writeAnew(const std::string&, std::span<const std::uint8_t>,
                           ReplaceReport& report) {
  report = {};
  setFailure(FsError::System, systemCodeOf(SystemFailure::NotSupported));
  return false;
}

}  // namespace tavik::platform
