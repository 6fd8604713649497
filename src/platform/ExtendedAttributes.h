// What Windows keeps of an item and Linux file systems keep in extended attributes: the DOS
// attributes of Samba and Wine (user.DOSATTRIB) or NTFS (system.ntfs_attrib), and the creation
// time of NTFS volumes (system.ntfs_crtime) and SMB mounts (user.cifs.creationtime).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace tavik::platform {

// Where extended attributes are read and written: an open file, or a path whose last link is
// followed or not.
struct XattrTarget {
  int fd = -1;
  std::string path;
  bool followLinks = true;

  ssize_t get(const char* name, void* value, std::size_t size) const;
  bool set(const char* name, const void* value, std::size_t size, int flags) const;
};

inline constexpr std::uint32_t kDosAttributeMask = kAttrReadOnly | kAttrHidden | kAttrSystem;

// Read-only, hidden and system bits. `tryNtfs` asks for the NTFS attribute as well;
// `xattrsUnsupported` and `ntfsUnsupported` are set when the file system has no extended
// attributes, or no NTFS attribute, at all.
std::uint32_t readDosAttributes(const XattrTarget& target, bool tryNtfs, bool& xattrsUnsupported,
                                bool& ntfsUnsupported);

enum class DosWrite { Done, NoAttributes, Failed };

// Sets or clears the read-only bit of the DOS attributes where the item has them, leaving every
// other bit and byte as it was.
DosWrite writeDosReadOnly(const XattrTarget& target, bool readOnly);

// The creation time an attribute holds, if any.
bool readCreationTime(const XattrTarget& target, TimeStamp& created);
// Replaces the creation time where an attribute holds one; false where none does.
bool writeCreationTime(const XattrTarget& target, const TimeStamp& created);

}  // namespace tavik::platform
