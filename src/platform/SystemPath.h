// A path as the system takes it. Paths longer than the system allows (PATH_MAX) are reached
// through the directories on the way: each part short enough is opened relative to the one
// before, and the rest is named below the last one through /proc/self/fd, which every call
// takes. So no depth of a tree is out of reach.
#pragma once

#include <string>

#include "platform/UniqueFd.h"

namespace tavik::platform {

class SystemPath {
 public:
  explicit SystemPath(const std::string& path);

  // False when a directory on the way could not be opened (errno tells why).
  bool valid() const { return !m_path.empty(); }
  const char* c_str() const { return m_path.c_str(); }
  const std::string& str() const { return m_path; }

 private:
  UniqueFd m_dir;
  std::string m_path;
};

// The path through /proc/self/fd that names `name` inside the directory open as `dir` (the
// directory itself for an empty name): for the calls that take no directory handle.
std::string pathBelow(int dir, const std::string& name);

}  // namespace tavik::platform
