#include "platform/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/FileTime.h"
#include "platform/UniqueFd.h"

namespace tavik::platform {
namespace {

constexpr const char* kDosAttribXattr = "user.DOSATTRIB";
constexpr const char* kNtfsAttribXattr = "system.ntfs_attrib";
constexpr const char* kCreationTimeXattrs[] = {"system.ntfs_crtime", "user.cifs.creationtime"};
constexpr std::uint32_t kDosAttributeMask = kAttrReadOnly | kAttrHidden | kAttrSystem;
constexpr unsigned int kStatxMask =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_CTIME | STATX_BTIME;

// A path as the system takes it. Paths longer than the system allows (PATH_MAX) are reached
// through the directories on the way: each part short enough is opened relative to the one
// before, and the rest is named below the last one through /proc/self/fd, which every call
// takes. So no depth of a tree is out of reach.
class SystemPath {
 public:
  explicit SystemPath(const std::string& path) {
    if (path.size() <= kMaxPart) {
      m_path = path;
      return;
    }
    std::string_view rest = path;
    int at = AT_FDCWD;
    while (rest.size() > kMaxPart) {
      const std::size_t slash = rest.substr(0, kMaxPart).find_last_of('/');
      if (slash == std::string_view::npos) {
        errno = ENAMETOOLONG;
        return;
      }
      const std::string part(rest.substr(0, slash == 0 ? 1 : slash));
      UniqueFd next(::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!next.valid()) return;
      m_dir = std::move(next);
      at = m_dir.get();
      rest.remove_prefix(slash + 1);
    }
    m_path = "/proc/self/fd/" + std::to_string(m_dir.get()) + "/" + std::string(rest);
  }

  // False when a directory on the way could not be opened (errno tells why).
  bool valid() const { return !m_path.empty(); }
  const char* c_str() const { return m_path.c_str(); }
  const std::string& str() const { return m_path; }

 private:
  // Well below PATH_MAX, and a part always ends at a '/', as names are at most NAME_MAX long.
  static constexpr std::size_t kMaxPart = PATH_MAX / 2;

  UniqueFd m_dir;
  std::string m_path;
};

TimeStamp toStamp(const statx_timestamp& t) { return TimeStamp{t.tv_sec, t.tv_nsec}; }

timespec toTimespec(const TimeStamp& t) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(t.seconds);
  ts.tv_nsec = static_cast<long>(t.nanoseconds);
  return ts;
}

bool earlier(const TimeStamp& a, const TimeStamp& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
}

std::uint64_t readLittleEndian(const unsigned char* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = n; i > 0; --i) v = (v << 8) | p[i - 1];
  return v;
}

// The DOS attribute word from a user.DOSATTRIB value: either the old text form "0x22" or
// Samba's binary record (version, version again, then for version 1 the attributes, for later
// versions a validity mask followed by the attributes).
bool parseDosAttrib(const unsigned char* value, std::size_t size, std::uint32_t& attrib) {
  if (size >= 3 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    std::string text(reinterpret_cast<const char*>(value) + 2, size - 2);
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
    if (end == text.c_str()) return false;
    attrib = static_cast<std::uint32_t>(parsed);
    return true;
  }
  if (size < 8) return false;
  const auto version = readLittleEndian(value, 2);
  if (version == 1) {
    attrib = static_cast<std::uint32_t>(readLittleEndian(value + 4, 4));
    return true;
  }
  if (version >= 2 && version <= 5 && size >= 12) {
    attrib = static_cast<std::uint32_t>(readLittleEndian(value + 8, 4));
    return true;
  }
  return false;
}

// Read-only, hidden and system bits from the extended attributes of `path`. `tryNtfs` asks for
// the NTFS attribute as well; `ntfsUnsupported` is set when the file system has no such
// attribute at all.
std::uint32_t dosAttributes(const char* path, bool followLinks, bool tryNtfs,
                            bool& xattrsUnsupported, bool& ntfsUnsupported) {
  unsigned char value[64];
  const auto get = followLinks ? ::getxattr : ::lgetxattr;
  ssize_t n = get(path, kDosAttribXattr, value, sizeof value);
  if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) xattrsUnsupported = true;
  std::uint32_t attrib = 0;
  if (n > 0 && parseDosAttrib(value, static_cast<std::size_t>(n), attrib)) {
    return attrib & kDosAttributeMask;
  }
  if (tryNtfs) {
    n = get(path, kNtfsAttribXattr, value, sizeof value);
    if (n >= 4) return static_cast<std::uint32_t>(readLittleEndian(value, 4)) & kDosAttributeMask;
    if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) ntfsUnsupported = true;
  }
  return 0;
}

enum class DosWrite { Done, NoAttributes, Failed };

// Sets or clears the read-only bit of the DOS attributes where the item has them (Samba's
// user.DOSATTRIB, in its text or binary form, or NTFS's system.ntfs_attrib), leaving every other
// bit and byte as it was.
DosWrite writeDosReadOnly(const char* path, bool readOnly) {
  unsigned char value[256];
  const auto setBit = [&](std::uint32_t attrib) {
    return readOnly ? attrib | kAttrReadOnly : attrib & ~kAttrReadOnly;
  };
  const auto put = [](unsigned char* at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(word >> (8 * i));
  };
  const auto done = [](bool ok) { return ok ? DosWrite::Done : DosWrite::Failed; };
  ssize_t n = ::getxattr(path, kDosAttribXattr, value, sizeof value);
  std::uint32_t attrib = 0;
  if (n > 0 && parseDosAttrib(value, static_cast<std::size_t>(n), attrib)) {
    if (((attrib & kAttrReadOnly) != 0) == readOnly) return DosWrite::Done;
    std::string text(reinterpret_cast<const char*>(value), static_cast<std::size_t>(n));
    if (value[0] == '0') {
      char hex[16];
      const int length = std::snprintf(hex, sizeof hex, "0x%x", setBit(attrib));
      text.assign(hex, static_cast<std::size_t>(length));
    } else {
      const std::size_t at = readLittleEndian(value, 2) == 1 ? 4 : 8;
      put(reinterpret_cast<unsigned char*>(text.data()) + at, setBit(attrib));
    }
    return done(::setxattr(path, kDosAttribXattr, text.data(), text.size(), XATTR_REPLACE) == 0);
  }
  n = ::getxattr(path, kNtfsAttribXattr, value, sizeof value);
  if (n < 4) return DosWrite::NoAttributes;
  attrib = static_cast<std::uint32_t>(readLittleEndian(value, 4));
  if (((attrib & kAttrReadOnly) != 0) == readOnly) return DosWrite::Done;
  put(value, setBit(attrib));
  return done(
      ::setxattr(path, kNtfsAttribXattr, value, static_cast<std::size_t>(n), XATTR_REPLACE) == 0);
}

bool isNtfsLike(long fsType) {
  // ntfs3, fuseblk (ntfs-3g) and SMB mounts may carry NTFS attributes.
  constexpr long kNtfs = 0x5346544e;
  constexpr long kNtfs3 = 0x7366746e;
  constexpr long kFuse = 0x65735546;
  constexpr auto kSmb2 = static_cast<long>(0xfe534d42);
  constexpr auto kCifs = static_cast<long>(0xff534d42);
  return fsType == kNtfs || fsType == kNtfs3 || fsType == kFuse || fsType == kSmb2 ||
         fsType == kCifs;
}

bool statPath(const SystemPath& path, bool followLinks, struct statx& st) {
  const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
  return path.valid() && ::statx(AT_FDCWD, path.c_str(), flags, kStatxMask, &st) == 0;
}

bool isSpecial(std::uint32_t mode) {
  return S_ISFIFO(mode) || S_ISSOCK(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

Attributes attributesOf(const struct statx& st, std::uint32_t dosBits) {
  Attributes a;
  a.mode = st.stx_mode & 07777;
  a.bits = dosBits;
  if (S_ISDIR(st.stx_mode)) a.bits |= kAttrDirectory;
  if ((st.stx_mode & S_IWUSR) == 0) a.bits |= kAttrReadOnly;
  return a;
}

bool creationTimeFromXattr(const char* path, TimeStamp& created) {
  for (const char* name : kCreationTimeXattrs) {
    unsigned char value[8];
    if (::getxattr(path, name, value, sizeof value) == sizeof value) {
      created = stampFromFileTime(readLittleEndian(value, 8));
      return true;
    }
  }
  return false;
}

// `path` is asked only on a file system without birth times.
ItemTimes timesOf(const std::string& path, const struct statx& st) {
  ItemTimes t;
  t.modified = toStamp(st.stx_mtime);
  t.accessed = toStamp(st.stx_atime);
  if ((st.stx_mask & STATX_BTIME) != 0) {
    t.created = toStamp(st.stx_btime);
  } else if (const SystemPath p(path); !p.valid() || !creationTimeFromXattr(p.c_str(), t.created)) {
    t.created = toStamp(st.stx_ctime);
    if (earlier(t.modified, t.created)) t.created = t.modified;
    if (earlier(t.accessed, t.created)) t.created = t.accessed;
  }
  return t;
}

bool writeCreationTime(const char* path, const TimeStamp& created) {
  const std::uint64_t ft = fileTimeFromStamp(created);
  unsigned char value[8];
  for (int i = 0; i < 8; ++i) value[i] = static_cast<unsigned char>(ft >> (8 * i));
  for (const char* name : kCreationTimeXattrs) {
    if (::setxattr(path, name, value, sizeof value, XATTR_REPLACE) == 0) return true;
  }
  return false;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool preadAll(int fd, std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out) {
  out.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, out.data() + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

// Whether the file holds every patch's expected bytes. Patches lying close together (the date
// texts of one EXIF section) are read in one call.
bool patchesMatch(int fd, std::span<const BytePatch> patches) {
  constexpr std::uint64_t kMaxSpan = std::uint64_t{64} * 1024;
  if (patches.empty()) return true;
  std::uint64_t from = UINT64_MAX;
  std::uint64_t to = 0;
  for (const BytePatch& p : patches) {
    if (p.expected.size() != p.replacement.size()) return false;
    from = std::min(from, p.offset);
    to = std::max(to, p.offset + p.expected.size());
  }
  std::vector<std::uint8_t> present;
  if (to - from <= kMaxSpan) {
    if (!preadAll(fd, from, static_cast<std::size_t>(to - from), present)) return false;
    return std::ranges::all_of(patches, [&](const BytePatch& p) {
      const std::uint64_t at = p.offset - from;
      return at + p.expected.size() <= present.size() &&
             std::equal(p.expected.begin(), p.expected.end(),
                        present.begin() + static_cast<std::ptrdiff_t>(at));
    });
  }
  for (const BytePatch& p : patches) {
    if (!preadAll(fd, p.offset, p.expected.size(), present) || present != p.expected) return false;
  }
  return true;
}

// Opens a regular file for reading. Never blocks: a pipe, socket or device is refused, not
// waited on.
UniqueFd openReadOnly(const std::string& path, bool& accessTimeKept,
                      std::uint64_t* size = nullptr) {
  const SystemPath p(path);
  if (!p.valid()) return {};
  // O_NOATIME keeps reading from touching the access time where we own the file.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  UniqueFd fd(::open(p.c_str(), kFlags | O_NOATIME));
  accessTimeKept = fd.valid();
  if (!fd.valid() && errno == EPERM) fd = UniqueFd(::open(p.c_str(), kFlags));
  struct stat st {};
  if (fd.valid() && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))) {
    errno = EINVAL;
    return {};
  }
  if (size != nullptr) *size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

FsError errorOf(int code) {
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
      return FsError::NotRegularFile;
    case EOVERFLOW:
      return FsError::OutOfRange;
    default:
      return FsError::System;
  }
}

std::string withoutTrailingSlash(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

bool PosixFileSystem::failed(std::optional<FsError> error) {
  const int code = errno;
  setFailure(error.value_or(errorOf(code)), error ? 0 : code);
  return false;
}

std::uint32_t PosixFileSystem::dosBits(const char* path, const struct statx& st, bool followLinks,
                                       bool onNtfsLike) {
  const std::uint64_t device = (std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
  if (m_withoutXattrs.contains(device)) return 0;
  bool xattrsUnsupported = false;
  bool ntfsUnsupported = false;
  // A device that said once it has no NTFS attributes is not asked again.
  const bool tryNtfs = onNtfsLike && !m_withoutNtfsAttributes.contains(device);
  const std::uint32_t bits =
      dosAttributes(path, followLinks, tryNtfs, xattrsUnsupported, ntfsUnsupported);
  if (xattrsUnsupported) m_withoutXattrs.insert(device);
  if (ntfsUnsupported) m_withoutNtfsAttributes.insert(device);
  return bits;
}

bool PosixFileSystem::refusesWrites(const char* path, const struct statx& st) {
  if (S_ISDIR(st.stx_mode)) return false;
  if ((st.stx_mode & S_IWUSR) == 0) return true;
  return (dosBits(path, st, true, true) & kAttrReadOnly) != 0;
}

bool PosixFileSystem::refusesWrites(const std::string& path, ItemRecords::Record& record) {
  if (S_ISDIR(record.st.stx_mode)) return false;
  if ((record.st.stx_mode & S_IWUSR) == 0) return true;
  return (itemDosBits(path, record) & kAttrReadOnly) != 0;
}

ItemRecords::Record* PosixFileSystem::item(const std::string& path) {
  if (ItemRecords::Record* known = m_records.find(path)) return known;
  struct statx st {};
  if (!statPath(SystemPath(path), true, st)) return nullptr;
  return &m_records.remember(path, st);
}

std::uint32_t PosixFileSystem::itemDosBits(const std::string& path, ItemRecords::Record& record) {
  if (!record.dosBits) {
    const SystemPath p(path);
    record.dosBits = p.valid() ? dosBits(p.c_str(), record.st, true, true) : 0;
  }
  return *record.dosBits;
}

bool PosixFileSystem::listDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
  entries.clear();
  m_records.startListing(dir);
  const SystemPath path(dir);
  if (!path.valid()) return failed();
  // O_NOATIME keeps listing from touching the directory's access time where we own it.
  UniqueFd dirFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOATIME));
  if (!dirFd.valid() && errno == EPERM) {
    dirFd = UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  if (!dirFd.valid()) return failed();
  struct statfs fs {};
  const bool ntfsLike = ::fstatfs(dirFd.get(), &fs) == 0 && isNtfsLike(fs.f_type);
  // Entries are named by the directory's path for the calls that take no directory handle:
  // the system finds a plain path faster than one through /proc/self/fd.
  const std::string entryPrefix = path.str() + "/";

  const int streamFd = ::dup(dirFd.get());
  if (streamFd < 0) return failed();
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::fdopendir(streamFd), ::closedir);
  if (!stream) {
    ::close(streamFd);
    return failed();
  }
  errno = 0;
  while (const dirent* d = ::readdir(stream.get())) {
    const char* name = d->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct statx st {};
    // An entry that vanished between readdir and statx is simply not listed.
    // The times come with the same call; the item's own steps take them from its record.
    if (::statx(dirFd.get(), name, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, kStatxMask, &st) !=
        0) {
      errno = 0;
      continue;
    }
    DirEntry e;
    e.name = name;
    e.symlink = S_ISLNK(st.stx_mode);
    e.special = isSpecial(st.stx_mode);
    e.size = st.stx_size;
    const std::uint32_t dos =
        e.symlink || e.special ? 0 : dosBits((entryPrefix + name).c_str(), st, false, ntfsLike);
    e.attributes = attributesOf(st, dos);
    if (S_ISREG(st.stx_mode)) m_records.listed(e.name, st, dos);
    entries.push_back(std::move(e));
    errno = 0;
  }
  return errno == 0;
}

bool PosixFileSystem::readAttributes(const std::string& path, Attributes& attributes) {
  ItemRecords::Record* record = item(path);
  if (record == nullptr) return failed();
  attributes = attributesOf(record->st, itemDosBits(path, *record));
  return true;
}

bool PosixFileSystem::writeAttributes(const std::string& path, const Attributes& attributes) {
  ItemRecords::Record* record = item(path);
  if (record == nullptr) return failed();
  const bool dosReadOnly = (itemDosBits(path, *record) & kAttrReadOnly) != 0;
  std::uint32_t mode = attributes.mode != 0 ? attributes.mode : (record->st.stx_mode & 07777);
  const std::uint32_t present = record->st.stx_mode & 07777;
  m_records.forget(path);
  const SystemPath p(path);
  if (!p.valid()) return failed();
  if (!attributes.readOnly()) {
    mode |= S_IWUSR;
    // A mode that stays as it is is not written again.
    if (mode != present && ::chmod(p.c_str(), static_cast<mode_t>(mode)) != 0) return failed();
    return !dosReadOnly || writeDosReadOnly(p.c_str(), false) == DosWrite::Done;
  }
  // A mode without the owner write bit locks the item by itself. Otherwise the DOS attributes
  // keep the lock where the item has them, and the owner write bit where it has none.
  if ((mode & S_IWUSR) != 0) {
    switch (writeDosReadOnly(p.c_str(), true)) {
      case DosWrite::Done:
        break;
      case DosWrite::NoAttributes:
        mode &= ~static_cast<std::uint32_t>(S_IWUSR);
        break;
      case DosWrite::Failed:
        return failed();
    }
  }
  return (mode == present || ::chmod(p.c_str(), static_cast<mode_t>(mode)) == 0) || failed();
}

bool PosixFileSystem::readTimes(const std::string& path, ItemTimes& times) {
  const ItemRecords::Record* record = item(path);
  if (record == nullptr) return failed();
  times = timesOf(path, record->st);
  return true;
}

bool PosixFileSystem::writeTimes(const std::string& path, const ItemTimes& times) {
  ItemRecords::Record* record = item(path);
  if (record == nullptr) return failed();
  if (refusesWrites(path, *record)) {
    return failed(FsError::ReadOnly);
  }
  const ItemTimes present = timesOf(path, record->st);
  // Times that stay as they are are not written, so the item keeps even its change time.
  const bool sameTimes = times.modified == present.modified && times.accessed == present.accessed;
  if (times.created == present.created && sameTimes) return true;
  m_records.forget(path);
  const SystemPath p(path);
  if (!p.valid()) return failed();
  if (times.created != present.created && !writeCreationTime(p.c_str(), times.created)) {
    return failed(FsError::CreationTimeUnsupported);
  }
  if (sameTimes) return true;
  const timespec ts[2] = {toTimespec(times.accessed), toTimespec(times.modified)};
  return ::utimensat(AT_FDCWD, p.c_str(), ts, 0) == 0 || failed();
}

bool PosixFileSystem::exists(const std::string& path) { return item(path) != nullptr; }

bool PosixFileSystem::isFile(const std::string& path) {
  const ItemRecords::Record* record = item(path);
  return record != nullptr && S_ISREG(record->st.stx_mode);
}

bool PosixFileSystem::isDirectory(const std::string& path) {
  const ItemRecords::Record* record = item(path);
  return record != nullptr && S_ISDIR(record->st.stx_mode);
}

bool PosixFileSystem::fileSize(const std::string& path, std::uint64_t& size) {
  const ItemRecords::Record* record = item(path);
  if (record == nullptr || S_ISDIR(record->st.stx_mode)) return failed();
  size = record->st.stx_size;
  return true;
}

bool PosixFileSystem::readBytes(const std::string& path, std::uint64_t offset, std::size_t count,
                                std::vector<std::uint8_t>& bytes) {
  bool accessTimeKept = false;
  const UniqueFd fd = openReadOnly(path, accessTimeKept);
  // A read that may have moved the access time leaves nothing known of the item.
  if (!accessTimeKept) m_records.forget(path);
  return (fd.valid() && preadAll(fd.get(), offset, count, bytes)) || failed();
}

namespace {

// Reads in blocks: the readers ask for a file's head piece by piece (its first bytes, a
// section's header, the section), and one call of the system brings all of it.
class PosixInputFile final : public InputFile {
 public:
  // `size` is the file's size when it was opened: a block is not read past it, so a small file
  // comes in one call.
  PosixInputFile(UniqueFd fd, std::uint64_t size) : m_fd(std::move(fd)), m_size(size) {}
  bool read(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& bytes) override {
    if (count > kBlockSize) return preadAll(m_fd.get(), offset, count, bytes);
    if (!inBlock(offset, count)) {
      // Up to the size seen at the opening, or a whole block when the file has grown since.
      const std::uint64_t known = offset < m_size ? m_size - offset : 0;
      const std::size_t wanted =
          known >= count ? static_cast<std::size_t>(std::min<std::uint64_t>(known, kBlockSize))
                         : kBlockSize;
      m_valid = preadAll(m_fd.get(), offset, wanted, m_block);
      m_blockOffset = offset;
      if (!m_valid) return false;
    }
    // Past the end of the file the answer is short, as a direct read's would be.
    const std::uint64_t from = std::min<std::uint64_t>(offset - m_blockOffset, m_block.size());
    const std::uint64_t n = std::min<std::uint64_t>(count, m_block.size() - from);
    const auto first = m_block.begin() + static_cast<std::ptrdiff_t>(from);
    bytes.assign(first, first + static_cast<std::ptrdiff_t>(n));
    return true;
  }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{16} * 1024;

  // The block holds the range, or ends where the file ended and holds what there is.
  bool inBlock(std::uint64_t offset, std::size_t count) const {
    if (!m_valid || offset < m_blockOffset) return false;
    const std::uint64_t end = m_blockOffset + m_block.size();
    return offset + count <= end || (m_block.size() < kBlockSize && end >= m_size);
  }

  UniqueFd m_fd;
  std::uint64_t m_size;
  std::vector<std::uint8_t> m_block;
  std::uint64_t m_blockOffset = 0;
  bool m_valid = false;
};

}  // namespace

std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string& path) {
  bool accessTimeKept = false;
  std::uint64_t size = 0;
  UniqueFd fd = openReadOnly(path, accessTimeKept, &size);
  if (!accessTimeKept) m_records.forget(path);
  if (!fd.valid()) return nullptr;
  return std::make_unique<PosixInputFile>(std::move(fd), size);
}

bool PosixFileSystem::patchInPlace(const std::string& path, std::span<const BytePatch> patches) {
  // The DOS attributes the item was last seen with still hold: only writing changes them.
  const ItemRecords::Record* known = m_records.find(path);
  const bool dosKnown = known != nullptr && known->dosBits.has_value();
  const std::uint32_t knownDos = dosKnown ? *known->dosBits : 0;
  m_records.forget(path);
  const SystemPath name(path);
  if (!name.valid()) return failed();
  const UniqueFd fd(::open(name.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return failed();
  struct statx st {};
  if (::statx(fd.get(), "", AT_EMPTY_PATH, kStatxMask, &st) != 0) return failed();
  const std::uint32_t dos = dosKnown ? knownDos : dosBits(name.c_str(), st, true, true);
  if (!S_ISREG(st.stx_mode) || (st.stx_mode & S_IWUSR) == 0 || (dos & kAttrReadOnly) != 0) {
    return failed(FsError::ReadOnly);
  }
  const timespec ts[2] = {toTimespec(toStamp(st.stx_atime)), toTimespec(toStamp(st.stx_mtime))};
  // Whoever may write a file may not always set its times (that takes its owner): a patch
  // whose times could not be put back afterwards is not begun.
  if (st.stx_uid != m_effectiveUser && ::futimens(fd.get(), ts) != 0) return failed();
  if (!patchesMatch(fd.get(), patches)) return failed(FsError::ContentChanged);
  bool written = true;
  for (const BytePatch& p : patches) {
    std::size_t done = 0;
    while (written && done < p.replacement.size()) {
      const ssize_t n = ::pwrite(fd.get(), p.replacement.data() + done, p.replacement.size() - done,
                                 static_cast<off_t>(p.offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        written = false;
      else
        done += static_cast<std::size_t>(n);
    }
  }
  // The times go back even after a failed write, so a partial change does not show as new.
  const bool timesBack = ::futimens(fd.get(), ts) == 0;
  // The item is as it was seen, but for its content and change time.
  if (written && timesBack) m_records.remember(path, st).dosBits = dos;
  return (written && timesBack) || failed();
}

namespace {

// Writes into a temporary file beside the target and renames it over the target on commit (or
// on publish, after which the file stays open under its own name).
class PosixOutputFile final : public OutputFile {
 public:
  // `folder` is the target's folder as the system takes it; `name` and `temp` lie inside it.
  PosixOutputFile(std::shared_ptr<const SystemPath> folder, const std::string& name,
                  const std::string& temp, UniqueFd fd, mode_t mode)
      : m_folder(std::move(folder)),
        m_path(m_folder->str() + "/" + name),
        m_temp(m_folder->str() + "/" + temp),
        m_fd(std::move(fd)),
        m_mode(mode) {}
  ~PosixOutputFile() override {
    if (!m_committed && !m_published) ::unlink(m_temp.c_str());
  }

  bool write(std::span<const std::uint8_t> bytes) override {
    if (!m_ok) return false;
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    if (m_buffer.size() >= kFlushSize) flush();
    return m_ok;
  }

  bool flush() override {
    m_ok = m_ok && m_fd.valid() && writeAll(m_fd.get(), m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return m_ok || noted();
  }

  bool publish() override {
    if (m_published) return flush();
    m_ok = flush() && ::fchmod(m_fd.get(), m_mode) == 0;
    m_published = m_ok && ::rename(m_temp.c_str(), m_path.c_str()) == 0;
    m_ok = m_published;
    return m_published || noted();
  }

  FsFailure failure() const override { return m_failure; }

  bool commit() override {
    if (m_committed) return true;
    m_ok =
        flush() && (m_published || ::fchmod(m_fd.get(), m_mode) == 0) && ::fsync(m_fd.get()) == 0;
    m_fd.reset();
    m_committed = m_ok && (m_published || ::rename(m_temp.c_str(), m_path.c_str()) == 0);
    return m_committed || noted();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 16;

  std::shared_ptr<const SystemPath> m_folder;  // holds the folder open for long paths
  std::string m_path;
  std::string m_temp;
  UniqueFd m_fd;
  mode_t m_mode;
  std::vector<std::uint8_t> m_buffer;
  // Keeps why the first failure failed; returns false.
  bool noted() {
    if (m_failure.error == FsError::None) m_failure = {errorOf(errno), errno};
    return false;
  }

  bool m_ok = true;
  FsFailure m_failure;
  bool m_published = false;
  bool m_committed = false;
};

// The file a path names once symbolic links are followed, so that writing "through" a link
// replaces its target and keeps the link. A dangling link names the file it points to.
std::string followLinks(const std::string& path) {
  constexpr int kMaxLinks = 40;  // the system's own limit on a path's links
  std::string p = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    const SystemPath name(p);
    struct stat st {};
    if (!name.valid() || ::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return p;
    target.resize(static_cast<std::size_t>(n));
    const auto slash = p.find_last_of('/');
    if (target[0] == '/' || slash == std::string::npos) {
      p = target;
    } else {
      p.resize(slash + 1);
      p += target;
    }
  }
  return p;
}

}  // namespace

std::unique_ptr<OutputFile> PosixFileSystem::createFile(const std::string& name) {
  m_records.forget(name);
  const std::string path = followLinks(name);
  const auto slash = path.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  auto folderPath = std::make_shared<const SystemPath>(folder);
  if (!folderPath->valid() || base.empty()) {
    failed();
    return nullptr;
  }
  const std::string target = folderPath->str() + "/" + base;
  mode_t mode = 0;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    // A read-only file is not replaced, as it could not be overwritten either; nor is anything
    // but a regular file (a directory, a pipe, a device).
    if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) {
      errno = EACCES;
      failed(S_ISREG(old.st_mode) ? FsError::ReadOnly : FsError::NotRegularFile);
      return nullptr;
    }
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // A name beginning with "." beside the target: walks skip it, so a file written into the
  // tree being walked never lists itself.
  const std::string tempName = "." + base + ".XXXXXX";
  std::string temp = folderPath->str() + "/" + tempName;
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.valid()) {
    failed();
    return nullptr;
  }
  return std::make_unique<PosixOutputFile>(
      std::move(folderPath), base, temp.substr(temp.size() - tempName.size()), std::move(fd), mode);
}

bool PosixFileSystem::writeAnew(const std::string& name, std::span<const std::uint8_t> bytes,
                                ReplaceReport& report) {
  report = {};
  m_records.forget(name);
  const std::string path = followLinks(name);
  const SystemPath target(path);
  if (!target.valid()) return failed();
  const UniqueFd former(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!former.valid()) return failed();
  struct statx st {};
  if (::statx(former.get(), "", AT_EMPTY_PATH, kStatxMask | STATX_NLINK, &st) != 0) return failed();
  if (!S_ISREG(st.stx_mode) || refusesWrites(target.c_str(), st)) {
    return failed(FsError::ReadOnly);
  }
  if (st.stx_nlink > 1) {
    return failed(FsError::HardLinked);
  }
  const auto slash = path.find_last_of('/');
  const SystemPath folder(slash == std::string::npos ? "."
                                                     : (slash == 0 ? "/" : path.substr(0, slash)));
  if (!folder.valid()) return failed();
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder.str() + "/." + base + ".XXXXXX";
  UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (!out.valid()) return failed();
  // From here a failure takes the new file away again; the former one was not touched.
  const auto fail = [&] {
    const int error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return failed();
  };
  if (!writeAll(out.get(), bytes.data(), bytes.size()) || ::fsync(out.get()) != 0) return fail();
  // The new file must belong to whom the former one did: without the right to give files away
  // only one's own file can be replaced, and its group only kept where one is a member.
  if (::fchown(out.get(), st.stx_uid, st.stx_gid) != 0) {
    if (st.stx_uid != m_effectiveUser) return fail();
    report.groupLost = ::fchown(out.get(), static_cast<uid_t>(-1), st.stx_gid) != 0;
  }
  if (::fchmod(out.get(), st.stx_mode & 07777) != 0) return fail();
  std::vector<char> names(::flistxattr(former.get(), nullptr, 0) > 0
                              ? static_cast<std::size_t>(::flistxattr(former.get(), nullptr, 0))
                              : 0);
  const ssize_t listed = names.empty() ? 0 : ::flistxattr(former.get(), names.data(), names.size());
  for (ssize_t at = 0; at < listed;) {
    const std::string attribute(names.data() + at);
    at += static_cast<ssize_t>(attribute.size()) + 1;
    std::vector<char> value(65536);
    const ssize_t n = ::fgetxattr(former.get(), attribute.c_str(), value.data(), value.size());
    if (n < 0 || ::fsetxattr(out.get(), attribute.c_str(), value.data(),
                             static_cast<std::size_t>(n), 0) != 0) {
      report.attributesLost.push_back(attribute);
    }
  }
  const ItemTimes times = timesOf(target.str(), st);
  struct statx made {};
  const bool sameCreation = ::statx(out.get(), "", AT_EMPTY_PATH, kStatxMask, &made) == 0 &&
                            timesOf(temp, made).created == times.created;
  if (!sameCreation && !writeCreationTime(temp.c_str(), times.created)) {
    report.creationTimeLost = true;
  }
  const timespec ts[2] = {toTimespec(times.accessed), toTimespec(times.modified)};
  if (::futimens(out.get(), ts) != 0) return fail();
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail();
  report.replaced = true;
  return true;
}

bool PosixFileSystem::deleteFile(const std::string& path) {
  m_records.forget(path);
  const SystemPath p(path);
  return (p.valid() && ::unlink(p.c_str()) == 0) || failed();
}

bool PosixFileSystem::createDirectories(const std::string& path) {
  m_records.forget(path);
  const std::string p = withoutTrailingSlash(path);
  if (p.empty() || isDirectory(p)) return !p.empty();
  const auto slash = p.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !createDirectories(p.substr(0, slash))) {
    return failed();
  }
  const SystemPath name(p);
  return (name.valid() &&
          (::mkdir(name.c_str(), 0777) == 0 || (errno == EEXIST && isDirectory(p)))) ||
         failed();
}

}  // namespace tavik::platform
