#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/DiskFileSystem.h"

namespace tavik::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string templ = (fs::temp_directory_path() / "tavik-test-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files and folders must not keep the tree alive.
  for (const auto& e : fs::recursive_directory_iterator(m_path, ec)) {
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(m_path, ec);
}

std::string TempDir::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const fs::path p = fs::path(m_path) / name;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
  return p.string();
}

std::string TempDir::makeDir(const std::string& name) {
  const fs::path p = fs::path(m_path) / name;
  fs::create_directories(p);
  return p.string();
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void setTimes(const std::string& path, const platform::TimeStamp& modified,
              const platform::TimeStamp& accessed) {
  const timespec ts[2] = {
      {static_cast<time_t>(accessed.seconds), static_cast<long>(accessed.nanoseconds)},
      {static_cast<time_t>(modified.seconds), static_cast<long>(modified.nanoseconds)}};
  if (::utimensat(AT_FDCWD, path.c_str(), ts, 0) != 0) throw std::runtime_error("utimensat");
}

platform::ItemTimes statTimes(const std::string& path) {
  platform::DiskFileSystem fs;
  platform::ItemTimes t;
  if (!fs.readTimes(path, t)) throw std::runtime_error("cannot stat " + path);
  return t;
}

}  // namespace tavik::testing

namespace tavik::platform {

void PrintTo(const TimeStamp& t, std::ostream* os) { *os << t.seconds << "." << t.nanoseconds; }

void PrintTo(const ItemTimes& t, std::ostream* os) {
  *os << "{created ";
  PrintTo(t.created, os);
  *os << ", modified ";
  PrintTo(t.modified, os);
  *os << ", accessed ";
  PrintTo(t.accessed, os);
  *os << "}";
}

}  // namespace tavik::platform
