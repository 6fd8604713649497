// The directories walks hold (FileSystem::holdDirectory) and what their listings showed. Each
// file system reaches the items below them its own way; these records tell it which items are a
// walk's and what each must still be.
//
// Paths are kept without a trailing '/' ("/" stays as it is). A held directory with no held
// directory above it when it was first held is the top of its tree: the caller named it. The
// tops' records outlive their own holds while directories below them are held, so a tree keeps
// its top however the walk releases its holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik::platform {

enum class ItemType : std::uint8_t { File, Directory, Link, Other };

// What tells an item from any other: a link, folder or another file put in its place differs.
struct ItemIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  ItemType type = ItemType::Other;

  friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;
};

class WalkHolds {
 public:
  struct Directory {
    int holds = 0;
    std::string top;                       // the top of its tree (its own path for a top)
    std::optional<ItemIdentity> identity;  // the directory as it was first reached
    // What its last listing showed of its files and folders, by name.
    std::unordered_map<std::string, ItemIdentity> entries;
    std::size_t heldBelow = 0;  // for a top: directories of its tree held now

    const ItemIdentity* entry(const std::string& name) const {
      const auto it = entries.find(name);
      return it != entries.end() ? &it->second : nullptr;
    }
  };

  // `path` without its trailing '/'.
  static std::string_view trimmed(std::string_view path);
  // The folder a path lies in ("" for a bare name) and its name there.
  static std::pair<std::string_view, std::string_view> split(std::string_view path);

  void hold(std::string_view dir);
  void release(std::string_view dir);
  bool empty() const { return m_held.empty(); }

  // The record of a held directory (or of a top still in use); null for any other.
  Directory* find(std::string_view dir);
  // The top of the held tree `dir` lies in (or is); empty when it lies in none.
  std::string_view topOf(std::string_view dir);
  // Whether `path` is the top of a tree.
  bool isTop(std::string_view path) const;
  // Whether `path` lies below a held directory, as a walk's items do: true for an item of a held
  // tree, false for a top itself and for anything outside.
  bool isWalkItem(std::string_view path);
  // What the listing of `path`'s directory showed of it, if its directory is held and listed it.
  const ItemIdentity* listed(std::string_view path);
  // After the file system replaced the item itself: it is to be found as it is now.
  void replaced(std::string_view path, const ItemIdentity& identity);

 private:
  void erase(std::unordered_map<std::string, Directory>::iterator it);

  std::unordered_map<std::string, Directory> m_held;
  std::vector<std::string> m_tops;  // a few at most: one a tree
};

// Whether `dir` is `path` or one of the folders above it (both without trailing '/').
bool isAtOrAbove(std::string_view dir, std::string_view path);

}  // namespace tavik::platform
