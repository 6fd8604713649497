#include "platform/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string_view>

#include "platform/SystemPath.h"

namespace tavik::platform {
namespace {

constexpr int kAttempts = 100;
// The part of the target's name the temporary name takes, so that it stays a valid name.
constexpr std::size_t kMaxNamePart = 200;

}  // namespace

NewFile::~NewFile() {
  if (!m_temp.empty()) ::unlinkat(m_folder.get(), m_temp.c_str(), 0);
}

std::string NewFile::temporaryName() const {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(1, '.');
  name.append(m_name, 0, kMaxNamePart);
  name += '.';
  for (int i = 0; i < 6; ++i) name += kLetters[pick(random)];
  return name;
}

bool NewFile::create(int folder, const std::string& name) {
  m_folder = UniqueFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!m_folder.valid()) return false;
  m_name = name;
  m_fd = UniqueFd(::openat(m_folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (m_fd.valid()) return true;
  // Without unnamed files (an older system, or a file system that has none) it is named now.
  if (errno != EOPNOTSUPP && errno != EISDIR) return false;
  for (int i = 0; i < kAttempts; ++i) {
    const std::string temp = temporaryName();
    m_fd = UniqueFd(::openat(m_folder.get(), temp.c_str(),
                             O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (m_fd.valid()) {
      m_temp = temp;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool NewFile::linkTemporaryName() {
  for (int i = 0; i < kAttempts; ++i) {
    const std::string temp = temporaryName();
    int linked = ::linkat(m_fd.get(), "", m_folder.get(), temp.c_str(), AT_EMPTY_PATH);
    // Linking a handle takes a privilege; through /proc any owner of the handle may.
    if (linked != 0 && (errno == ENOENT || errno == EPERM)) {
      linked = ::linkat(AT_FDCWD, pathBelow(m_fd.get(), "").c_str(), m_folder.get(), temp.c_str(),
                        AT_SYMLINK_FOLLOW);
    }
    if (linked == 0) {
      m_temp = temp;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool NewFile::putInPlace() {
  if (m_temp.empty() && !linkTemporaryName()) return false;
  if (::renameat(m_folder.get(), m_temp.c_str(), m_folder.get(), m_name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(m_folder.get(), m_temp.c_str(), 0);
    m_temp.clear();
    errno = error;
    return false;
  }
  m_temp.clear();
  return true;
}

}  // namespace tavik::platform
