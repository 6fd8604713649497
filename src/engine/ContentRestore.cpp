#include "engine/ContentRestore.h"

#include <cerrno>

namespace tavik::engine {

bool readWholeFile(platform::FileSystem& fs, const std::string& path,
                   std::vector<std::uint8_t>& content) {
  std::uint64_t size = 0;
  return fs.fileSize(path, size) && size <= kMaxRestoredFileBytes &&
         fs.readBytes(path, 0, static_cast<std::size_t>(size), content) && content.size() == size;
}

ContentRestoreResult TakeBackContent(platform::FileSystem& fs, const std::string& path,
                                     const ContentChange& change) {
  ContentRestoreResult result;
  const auto failed = [&] {
    result.failure = fs.lastFailure();
    result.outcome = result.failure.error == platform::FsError::ContentChanged
                         ? ContentRestore::BytesChanged
                         : ContentRestore::Failed;
    return result;
  };
  if (!changesLength(change)) {
    if (!fs.patchFile(path, reversePatches(change))) return failed();
    result.outcome = ContentRestore::InPlace;
    return result;
  }
  std::uint64_t size = 0;
  if (!fs.fileSize(path, size)) return failed();
  if (size > kMaxRestoredFileBytes) {
    result.failure = {platform::FsError::System, EFBIG};
    return result;
  }
  std::vector<std::uint8_t> content;
  if (!readWholeFile(fs, path, content)) return failed();
  const auto former = withChangeTakenBack(content, change);
  if (!former) {
    result.outcome = ContentRestore::BytesChanged;
    return result;
  }
  if (!fs.replaceFile(path, *former, result.replaced)) return failed();
  result.outcome = ContentRestore::WrittenAnew;
  return result;
}

}  // namespace tavik::engine
