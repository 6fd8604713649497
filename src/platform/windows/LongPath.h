// Paths as the Windows calls take them. Inside Tavik a path is UTF-8 with '/' or '\' between
// its parts ("C:/Photos/a.jpg", "//server/share/a.jpg"); the calls get UTF-16 with '\' and the
// "\\?\" prefix, which lifts the 260-character limit and takes each name as it is (a name that
// ends in a dot or a space included).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavik::platform::windows {

// The path for the wide calls; nullopt when `path` is not UTF-8 (the failure is the caller's
// to record).
std::optional<std::wstring> longPath(const std::string& path);

// `path` with '\' turned into '/', the form Tavik keeps inside.
std::string innerPath(std::wstring_view path);

}  // namespace tavik::platform::windows
