// What Windows keeps of an item and Linux file systems keep in extended attributes: the DOS
// attributes of Samba and Wine (user.DOSATTRIB) or NTFS (system.ntfs_attrib), and the creation
// time of NTFS volumes (system.ntfs_crtime) and SMB mounts (user.cifs.creationtime).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace tavik::platform {

// Whether a path's last link is followed to the item it names.
enum class LastLink { Followed, NotFollowed };

// Where extended attributes are read and written: an open file, or a path.
struct XattrTarget {
  int fd = -1;
  std::string path;
  LastLink lastLink = LastLink::Followed;

  ssize_t get(const char* name, void* value, std::size_t size) const;
  bool set(const char* name, const void* value, std::size_t size, int flags) const;
};

inline constexpr std::uint32_t kDosAttributeMask = kAttrReadOnly | kAttrHidden | kAttrSystem;

// Whether the NTFS attribute (system.ntfs_attrib) is asked for besides Samba's.
enum class NtfsAttribute { Asked, NotAsked };

// Read-only, hidden and system bits. `xattrsUnsupported` and `ntfsUnsupported` are set when the
// file system has no extended attributes, or no NTFS attribute, at all.
std::uint32_t readDosAttributes(const XattrTarget& target, NtfsAttribute ntfs,
                                bool& xattrsUnsupported, bool& ntfsUnsupported);

enum class DosWrite { Done, NoAttributes, Failed };

enum class ReadOnlyBit { Set, Cleared };

// Sets or clears the read-only bit of the DOS attributes where the item has them, leaving every
// other bit and byte as it was.
DosWrite writeDosReadOnly(const XattrTarget& target, ReadOnlyBit bit);

// The creation time an attribute holds, if any.
bool readCreationTime(const XattrTarget& target, TimeStamp& created);
// Replaces the creation time where an attribute holds one; false where none does.
bool writeCreationTime(const XattrTarget& target, const TimeStamp& created);

}  // namespace tavik::platform
