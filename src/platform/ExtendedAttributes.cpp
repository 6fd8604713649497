/*
 * Reads and writes the DOS attribute word and the creation time kept in extended attributes,
 * through an XattrTarget that names an open descriptor or a path. Values are little-endian; the
 * DOS word is looked for first in Samba's attribute, in text or binary form, then in the NTFS one.
 * Writes use XATTR_REPLACE, so they change only attributes the item already has.
 */
#include "platform/ExtendedAttributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/FileTime.h"

namespace tavik::platform {
namespace {

constexpr const char* kDosAttribXattr = "user.DOSATTRIB";
constexpr const char* kNtfsAttribXattr = "system.ntfs_attrib";
constexpr const char* kCreationTimeXattrs[] = {"system.ntfs_crtime", "user.cifs.creationtime"};

// Builds the value from the last byte down, so the bytes 0x01 0x02 give 0x0201; n must be at most
// 8, the width of the result.
std::uint64_t readLittleEndian(const unsigned char* p, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t i = n; i > 0; --i) v = (v << 8) | p[i - 1];
  return v;
}

// The DOS attribute word from a user.DOSATTRIB value: either the old text form "0x22" or
// Samba's binary record (version, version again, then for version 1 the attributes, for later
// versions a validity mask followed by the attributes).
bool parseDosAttrib(const unsigned char* value, std::size_t size, std::uint32_t& attrib) {
  // At least three bytes, so that one character follows the prefix; strtoul stops at the first
  // character that is not hex, such as a trailing NUL, so "0x23" gives 0x23.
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

}  // namespace

// An open descriptor takes precedence over the path; without one, the l-variant reads the link
// itself rather than what it names.
ssize_t XattrTarget::get(const char* name, void* value, std::size_t size) const {
  if (fd >= 0) return ::fgetxattr(fd, name, value, size);
  return lastLink == LastLink::Followed ? ::getxattr(path.c_str(), name, value, size)
                                        : ::lgetxattr(path.c_str(), name, value, size);
}

bool XattrTarget::set(const char* name, const void* value, std::size_t size, int flags) const {
  if (fd >= 0) return ::fsetxattr(fd, name, value, size, flags) == 0;
  return (lastLink == LastLink::Followed
              ? ::setxattr(path.c_str(), name, value, size, flags)
              : ::lsetxattr(path.c_str(), name, value, size, flags)) == 0;
}

std::uint32_t readDosAttributes(const XattrTarget& target, NtfsAttribute ntfs,
                                bool& xattrsUnsupported, bool& ntfsUnsupported) {
  unsigned char value[64];
  // A value longer than the 64-byte buffer fails the read, and one that does not parse counts as
  // missing; both fall through.
  ssize_t n = target.get(kDosAttribXattr, value, sizeof value);
  // Only ENOTSUP or EOPNOTSUPP marks the file system as lacking extended attributes; a merely
  // missing attribute does not.
  if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) xattrsUnsupported = true;
  std::uint32_t attrib = 0;
  if (n > 0 && parseDosAttrib(value, static_cast<std::size_t>(n), attrib)) {
    return attrib & kDosAttributeMask;
  }
  if (ntfs == NtfsAttribute::Asked) {
    n = target.get(kNtfsAttribXattr, value, sizeof value);
    if (n >= 4) return static_cast<std::uint32_t>(readLittleEndian(value, 4)) & kDosAttributeMask;
    if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) ntfsUnsupported = true;
  }
  return 0;
}

DosWrite writeDosReadOnly(const XattrTarget& target, ReadOnlyBit bit) {
  const bool readOnly = bit == ReadOnlyBit::Set;
  unsigned char value[256];
  const auto setBit = [&](std::uint32_t attrib) {
    return readOnly ? attrib | kAttrReadOnly : attrib & ~kAttrReadOnly;
  };
  const auto put = [](unsigned char* at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(word >> (8 * i));
  };
  const auto done = [](bool ok) { return ok ? DosWrite::Done : DosWrite::Failed; };
  ssize_t n = target.get(kDosAttribXattr, value, sizeof value);
  std::uint32_t attrib = 0;
  if (n > 0 && parseDosAttrib(value, static_cast<std::size_t>(n), attrib)) {
    // Nothing is written when the bit is already as asked, so such a call succeeds even where the
    // attribute cannot be set.
    if (((attrib & kAttrReadOnly) != 0) == readOnly) return DosWrite::Done;
    std::string text(reinterpret_cast<const char*>(value), static_cast<std::size_t>(n));
    // The text form is rewritten as hex of the new word; the binary form keeps its length and
    // every byte but the word at offset 4 (version 1) or 8.
    if (value[0] == '0') {
      char hex[16];
      const int length = std::snprintf(hex, sizeof hex, "0x%x", setBit(attrib));
      text.assign(hex, static_cast<std::size_t>(length));
    } else {
      const std::size_t at = readLittleEndian(value, 2) == 1 ? 4 : 8;
      put(reinterpret_cast<unsigned char*>(text.data()) + at, setBit(attrib));
    }
    return done(target.set(kDosAttribXattr, text.data(), text.size(), XATTR_REPLACE));
  }
  n = target.get(kNtfsAttribXattr, value, sizeof value);
  if (n < 4) return DosWrite::NoAttributes;
  attrib = static_cast<std::uint32_t>(readLittleEndian(value, 4));
  if (((attrib & kAttrReadOnly) != 0) == readOnly) return DosWrite::Done;
  put(value, setBit(attrib));
  return done(target.set(kNtfsAttribXattr, value, static_cast<std::size_t>(n), XATTR_REPLACE));
}

bool readCreationTime(const XattrTarget& target, TimeStamp& created) {
  for (const char* name : kCreationTimeXattrs) {
    unsigned char value[8];
    // Only a value of exactly eight bytes counts; a shorter or failed read goes on to the next
    // name.
    if (target.get(name, value, sizeof value) == sizeof value) {
      created = stampFromFileTime(readLittleEndian(value, 8));
      return true;
    }
  }
  return false;
}

bool writeCreationTime(const XattrTarget& target, const TimeStamp& created) {
  const std::uint64_t ft = fileTimeFromStamp(created);
  unsigned char value[8];
  for (int i = 0; i < 8; ++i) value[i] = static_cast<unsigned char>(ft >> (8 * i));
  for (const char* name : kCreationTimeXattrs) {
    // XATTR_REPLACE writes only a name the item already has, so none is created; the first write
    // that succeeds ends the loop.
    if (target.set(name, value, sizeof value, XATTR_REPLACE)) return true;
  }
  return false;
}

}  // namespace tavik::platform
