#include "platform/SystemErrorText.h"

#include <cstring>

namespace tavik::platform {
namespace {

// strerror_r comes in two forms: GNU's returns the text (maybe not in the buffer), the XSI one
// fills the buffer and returns a status.
[[maybe_unused]] const char* textOf(char* result, const char*) { return result; }
[[maybe_unused]] const char* textOf(int status, const char* buffer) {
  return status == 0 ? buffer : nullptr;
}

}  // namespace

std::string systemErrorText(int code) {
  char buffer[256] = {};
  const char* text = textOf(::strerror_r(code, buffer, sizeof buffer), buffer);
  if (text == nullptr || *text == '\0') return "error " + std::to_string(code);
  return text;
}

}  // namespace tavik::platform
