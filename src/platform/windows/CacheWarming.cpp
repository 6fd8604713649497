#include "platform/CacheWarming.h"

#include <windows.h>

#include "platform/windows/LongPath.h"
#include "platform/windows/UniqueHandle.h"

namespace tavik::platform {

// The system cannot tell what its cache holds, so every file that can be read without a trace
// is read. Only a file whose handle can hold its access time still is read, and never through
// a link that took a listed file's place.
Warmed warm(const std::string& path, std::array<char, kCacheHeadBytes>& buffer) {
  const auto name = windows::longPath(path);
  if (!name) return Warmed::Skipped;
  const windows::UniqueHandle file(
      ::CreateFileW(name->c_str(), FILE_READ_DATA | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return Warmed::Skipped;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return Warmed::Skipped;
  }
  // All ones: the reads through this handle leave the access time as it is.
  FILETIME keep{0xFFFFFFFF, 0xFFFFFFFF};
  if (!::SetFileTime(file.get(), nullptr, &keep, nullptr)) return Warmed::Skipped;
  DWORD got = 0;
  static_cast<void>(
      ::ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr));
  return Warmed::Read;
}

// Windows sends no signals to threads: Ctrl+C comes to a thread of its own.
void startWithoutSignals(const std::function<void()>& start) { start(); }

}  // namespace tavik::platform
