#include "platform/SystemErrors.h"

#include <windows.h>

#include <string>

#include "platform/windows/WideText.h"

namespace tavik::platform {

FsError fsErrorOf(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:
      return FsError::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return FsError::PermissionDenied;
    case ERROR_WRITE_PROTECT:
      return FsError::ReadOnlyMedium;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FsError::NoSpace;
    case ERROR_TOO_MANY_LINKS:
      return FsError::HardLinked;
    case ERROR_INVALID_PARAMETER:
      return FsError::OutOfRange;
    default:
      return FsError::System;
  }
}

std::string systemErrorText(int code) {
  LPWSTR text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string message;
  if (n > 0 && text != nullptr) message = windows::utf8FromWide(std::wstring_view(text, n));
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(code);
  return message;
}

int systemCodeOf(SystemFailure failure) {
  switch (failure) {
    case SystemFailure::InputOutput:
      break;
    case SystemFailure::NotSupported:
      return ERROR_NOT_SUPPORTED;
  }
  return ERROR_IO_DEVICE;
}

}  // namespace tavik::platform
