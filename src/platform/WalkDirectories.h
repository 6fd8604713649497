// The real file system's side of walks: the held directories (WalkHolds) and handles to reach
// their items without following symbolic links.
//
// Each tree keeps a chain of open directory handles from its top down to the directory last
// reached. The top is opened as the caller named it; every directory below is opened from its
// parent's handle with O_NOFOLLOW and checked against what its parent's listing showed (or what
// it was when first reached), so a folder swapped for a link or another folder is refused. A
// depth-first walk finds each directory it works in at the end of the chain, so an item costs
// no lookup of the way to it; a breadth-first walk reopens a directory from the nearest one
// still open.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/UniqueFd.h"
#include "platform/WalkHolds.h"

namespace tavik::platform {

class WalkDirectories {
 public:
  enum class Reach {
    Outside,  // not below a held directory: reached as named
    Reached,
    Failed,  // the way cannot be taken; the failure says why
  };

  // An item below a held directory, as its steps reach it.
  struct Item {
    int dir = -1;                          // its directory's handle
    std::string name;                      // its name there
    const ItemIdentity* listed = nullptr;  // what its directory's listing showed of it
  };

  void hold(const std::string& dir);
  void release(const std::string& dir);

  Reach reach(const std::string& path, Item& item, FsFailure& failure);
  // The handle of a held directory, or of one below a held directory, to list it.
  Reach directory(std::string_view dir, int& handle, FsFailure& failure);
  // Where the listing of `dir` records what it shows (emptied first), when `dir` is held; null
  // otherwise.
  std::unordered_map<std::string, ItemIdentity>* listing(const std::string& dir);
  // After the file system replaced the item itself.
  void replaced(const std::string& path, const ItemIdentity& identity) {
    m_holds.replaced(path, identity);
  }

 private:
  struct Link {
    std::string path;
    UniqueFd fd;
  };
  // Handles this many directories deep at most: below, the middle of the chain is let go.
  static constexpr std::size_t kMaxChain = 64;

  // The handle of `dir` (trimmed), which lies in the tree of `top`.
  bool open(const std::string& top, std::string_view dir, int& handle, FsFailure& failure);
  bool openTop(const std::string& top, std::vector<Link>& chain, FsFailure& failure);

  WalkHolds m_holds;
  std::unordered_map<std::string, std::vector<Link>> m_chains;  // by top
  // The directory last reached, so the items of one directory find it at once.
  std::string m_lastDir;
  int m_lastHandle = -1;
  const WalkHolds::Directory* m_lastRecord = nullptr;
};

}  // namespace tavik::platform
