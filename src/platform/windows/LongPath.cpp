#include "platform/windows/LongPath.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/windows/WideText.h"

namespace tavik::platform::windows {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A part "." or "..", which only the system's own resolution takes away; names listed from a
// directory never are.
bool hasDotPart(const std::wstring& path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      const std::wstring_view part(path.data() + start, i - start);
      if (part == L"." || part == L"..") return true;
      start = i + 1;
    }
  }
  return false;
}

// Drive-absolute ("C:\...") or UNC ("\\server\share").
bool isFullPath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && isSeparator(path[2]);
  const bool unc = path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]);
  return drive || unc;
}

std::wstring fullPathOf(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return path;
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(n + 1);
  }
}

}  // namespace

std::optional<std::wstring> longPath(const std::string& path) {
  std::optional<std::wstring> wide = wideFromUtf8(path);
  if (!wide) return std::nullopt;
  std::wstring p = std::move(*wide);
  if (p.starts_with(L"\\\\?\\")) return p;
  // A drive named alone is its root, never the working folder kept for it.
  if (p.size() == 2 && p[1] == L':') p += L'\\';
  if (!isFullPath(p) || hasDotPart(p)) p = fullPathOf(p);
  std::replace(p.begin(), p.end(), L'/', L'\\');
  // A drive's root keeps its separator; any other trailing one goes.
  while (p.size() > 3 && p.back() == L'\\') p.pop_back();
  if (p.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + p.substr(2);
  return L"\\\\?\\" + p;
}

std::string innerPath(std::wstring_view path) {
  std::string p = utf8FromWide(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

}  // namespace tavik::platform::windows
