// A temporary directory for tests on real files, removed with everything in it at the end.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  // The full path of a name inside the directory.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  // Writes a file (parents created) and returns its full path.
  std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes = {});
  std::string makeDir(const std::string& name);

 private:
  std::string m_path;
};

std::vector<std::uint8_t> readWholeFile(const std::string& path);
// Sets the modified and access times of a real file to the nanosecond.
void setTimes(const std::string& path, const platform::TimeStamp& modified,
              const platform::TimeStamp& accessed);
platform::ItemTimes statTimes(const std::string& path);

}  // namespace tavik::testing

namespace tavik::platform {
// Readable failure messages for times.
void PrintTo(const TimeStamp& t, std::ostream* os);
void PrintTo(const ItemTimes& t, std::ostream* os);
}  // namespace tavik::platform
