#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace tavik::platform {
namespace {

// strerror_r comes in two forms: GNU's returns the text (maybe not in the buffer), the XSI one
// fills the buffer and returns a status.
[[maybe_unused]] const char* textOf(const char* result, const char*) { return result; }
[[maybe_unused]] const char* textOf(int status, const char* buffer) {
  return status == 0 ? buffer : nullptr;
}

}  // namespace

FsError fsErrorOf(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return FsError::NotFound;
    case EACCES:
    case EPERM:
      return FsError::PermissionDenied;
    case EROFS:
      return FsError::ReadOnlyMedium;
    case ENOSPC:
    case EDQUOT:
      return FsError::NoSpace;
    case EMLINK:
      return FsError::HardLinked;
    case EISDIR:
    case EINVAL:
    case ENXIO:
      return FsError::NotRegularFile;
    case EOVERFLOW:
      return FsError::OutOfRange;
    default:
      return FsError::System;
  }
}

std::string systemErrorText(int code) {
  char buffer[256] = {};
  const char* text = textOf(::strerror_r(code, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') return "error " + std::to_string(code);
  return text;
}

int systemCodeOf(SystemFailure failure) {
  switch (failure) {
    case SystemFailure::InputOutput:
      break;
    case SystemFailure::NotSupported:
      return ENOTSUP;
  }
  return EIO;
}

}  // namespace tavik::platform
