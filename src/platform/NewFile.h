// A file being made in a folder to take the place of a name there, whole or not at all.
//
// Where the file system has unnamed files (O_TMPFILE) it has no name until it is put in place,
// so a process killed before that leaves nothing behind. Putting it in place takes two calls: a
// link to a temporary name, then a rename over the target; a kill between those two leaves it
// under the temporary name. Where the file system has no unnamed files it is made under the
// temporary name from the start, and taken away again when it is not put in place. The
// temporary name is the target's own, hidden: ".NAME.XXXXXX" (six letters or digits), so walks
// skip it.
#pragma once

#include <string>

#include "platform/UniqueFd.h"

namespace tavik::platform {

class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Starts the file in the folder open as `folder` (the handle is duplicated), to take the place
  // of `name` there. False when it cannot be made (errno tells why). It is the caller's only,
  // mode 0600, until it is given another.
  bool create(int folder, const std::string& name);
  // The file, open for writing.
  int fd() const { return m_fd.get(); }
  // Puts it in place of the name in one step, replacing any item of that name. False when it
  // cannot (errno tells why); it then has no name again.
  bool putInPlace();

 private:
  // A temporary name in the folder that no item has yet.
  std::string temporaryName() const;
  bool linkTemporaryName();

  UniqueFd m_folder;
  std::string m_name;
  UniqueFd m_fd;
  std::string m_temp;  // the name it has while not in place, if any
};

}  // namespace tavik::platform
