/*
 * Implements the disk helpers that tests on real files use. TempDir makes a uniquely named folder
 * under the system temporary directory and, on destruction, removes it with everything inside.
 * writeFile, makeDir, readWholeFile, setTimes and statTimes each build a fresh
 * platform::DiskFileSystem for their call. Paths stay UTF-8 strings with '/' and become
 * std::filesystem paths only where the standard library is called. The PrintTo overloads give
 * GoogleTest readable time values in failure messages.
 */
#include "support/TempDir.h"

#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>

#include "platform/DiskFileSystem.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 inside Tavik: the library's paths are made from and turned into UTF-8, not
// the system's 8-bit code page, and take '/' as the separator.
fs::path pathOf(const std::string& path) {
  // Copying the bytes into a u8string makes the library read them as UTF-8 rather than in the
  // narrow system encoding.
  return fs::path(std::u8string(path.begin(), path.end()));
}

std::string textOf(const fs::path& path) {
  // The generic form uses '/' as separator, matching the strings the helpers build with "/".
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::string parentOf(const std::string& path) {
  // Returns everything before the last '/', e.g. "/tmp/x/config/Tavik/Tavik.ini" gives
  // "/tmp/x/config/Tavik". A name without '/' gives an empty string.
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

TempDir::TempDir() {
  const fs::path base = fs::temp_directory_path();
  std::random_device random;
  // Up to 100 random names are tried. create_directory returns false when the name already exists,
  // so a clash just moves on to the next number, and the constructor throws only when every
  // attempt fails.
  for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
    const fs::path candidate = base / ("tavik-test-" + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) m_path = textOf(candidate);
  }
  if (m_path.empty()) throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files and folders must not keep the tree alive.
  // Stepped with an error code: the range form throws where an entry vanishes or is refused.
  for (fs::recursive_directory_iterator it(pathOf(m_path), ec), end; !ec && it != end;
       it.increment(ec)) {
    // Adding owner_all lets remove_all enter folders and delete files that a test made read-only.
    // Errors here are not acted on.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  ec.clear();
  // The error-code form keeps the destructor from throwing, and a failed removal is silently left
  // behind.
  fs::remove_all(pathOf(m_path), ec);
}

std::string TempDir::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string p = m_path + "/" + name;
  platform::DiskFileSystem disk;
  // The name may hold folders, e.g. "config/Tavik/Tavik.ini", so its parents are created before
  // the write.
  if (!disk.createDirectories(parentOf(p)) || !disk.writeWholeFile(p, bytes)) {
    throw std::runtime_error("cannot write " + p);
  }
  return p;
}

std::string TempDir::makeDir(const std::string& name) {
  const std::string p = m_path + "/" + name;
  platform::DiskFileSystem disk;
  if (!disk.createDirectories(p)) throw std::runtime_error("cannot make " + p);
  return p;
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
  platform::DiskFileSystem disk;
  std::uint64_t size = 0;
  std::vector<std::uint8_t> bytes;
  // On failure an empty vector is returned, so an unreadable file looks like an empty one.
  if (!disk.fileSize(path, size) ||
      !disk.readBytes(path, 0, static_cast<std::size_t>(size), bytes)) {
    return {};
  }
  return bytes;
}

void setTimes(const std::string& path, const platform::TimeStamp& modified,
              const platform::TimeStamp& accessed) {
  platform::DiskFileSystem disk;
  platform::ItemTimes times;
  // The times are read first so the created time is written back unchanged; only modified and
  // accessed are replaced.
  if (!disk.readTimes(path, times)) throw std::runtime_error("cannot read the times of " + path);
  times.modified = modified;
  times.accessed = accessed;
  if (!disk.writeTimes(path, times)) throw std::runtime_error("cannot set the times of " + path);
}

platform::ItemTimes statTimes(const std::string& path) {
  platform::DiskFileSystem fs;
  platform::ItemTimes t;
  if (!fs.readTimes(path, t)) throw std::runtime_error("cannot stat " + path);
  return t;
}

}  // namespace tavik::testing

namespace tavik::platform {

// Prints seconds and nanoseconds joined by a dot without zero padding, e.g. {5, 7} prints "5.7".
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
