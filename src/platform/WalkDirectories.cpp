/*
 * Maps a path below a held directory to a directory handle and a name, so its item is reached
 * without symbolic links being followed on the way down. reach splits the path and asks directory
 * for its folder's handle. directory answers from the last-reached cache or calls open, which
 * walks the tree's chain of handles from its top and checks each step. hold and release change the
 * held set and clear that cache; release also closes chains whose top is no longer held.
 */
#include "platform/WalkDirectories.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/ItemRecords.h"
#include "platform/SystemErrors.h"
#include "platform/SystemPath.h"

namespace tavik::platform {
namespace {

FsFailure failureOf(int code) { return {fsErrorOf(code), code}; }

std::string joined(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // This keeps a slash from being doubled under the root: joined("/", "a") gives "/a", and
  // joined("/x", "a") gives "/x/a".
  if (path != "/") path += '/';
  path += name;
  return path;
}

}  // namespace

void WalkDirectories::hold(const std::string& dir) {
  m_holds.hold(dir);
  m_lastDir.clear();
}

void WalkDirectories::release(const std::string& dir) {
  m_holds.release(dir);
  m_lastDir.clear();
  // A tree whose top is no longer held lets its handles go.
  std::erase_if(m_chains, [&](const auto& chain) { return m_holds.find(chain.first) == nullptr; });
}

WalkDirectories::Reach WalkDirectories::reach(const std::string& path, Item& item,
                                              FsFailure& failure) {
  if (m_holds.empty()) return Reach::Outside;
  const auto [folder, name] = WalkHolds::split(path);
  // A held top itself, and names that are empty, "." or "..", are left to be reached as named.
  if (folder.empty() || name.empty() || name == "." || name == ".." || m_holds.isTop(path)) {
    return Reach::Outside;
  }
  int handle = -1;
  const Reach reached = directory(folder, handle, failure);
  if (reached != Reach::Reached) return reached;
  item.dir = handle;
  item.name = name;
  // m_lastRecord belongs to the folder that directory() just matched or set, so the entry is
  // looked up in this folder's own listing.
  item.listed = m_lastRecord != nullptr ? m_lastRecord->entry(item.name) : nullptr;
  return Reach::Reached;
}

WalkDirectories::Reach WalkDirectories::directory(std::string_view dir, int& handle,
                                                  FsFailure& failure) {
  const std::string_view key = WalkHolds::trimmed(dir);
  // The items of one directory come one after the other: its handle is at hand.
  if (!m_lastDir.empty() && m_lastDir == key) {
    handle = m_lastHandle;
    return Reach::Reached;
  }
  const std::string top(m_holds.topOf(key));
  if (top.empty()) return Reach::Outside;
  if (!open(top, key, handle, failure)) {
    // With the cache cleared, the stale m_lastHandle is never handed out, and the next item tries
    // the way again.
    m_lastDir.clear();
    return Reach::Failed;
  }
  m_lastDir = key;
  m_lastHandle = handle;
  m_lastRecord = m_holds.find(key);
  return Reach::Reached;
}

std::unordered_map<std::string, ItemIdentity>* WalkDirectories::listing(const std::string& dir) {
  WalkHolds::Directory* record = m_holds.find(dir);
  if (record == nullptr) return nullptr;
  // The map is emptied so that a new listing replaces the old one; otherwise names that have since
  // gone would linger.
  record->entries.clear();
  return &record->entries;
}

bool WalkDirectories::openTop(const std::string& top, std::vector<Link>& chain,
                              FsFailure& failure) {
  const SystemPath path(top);
  UniqueFd fd(path.valid() ? ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
  struct statx st {};
  if (!fd.valid() || ::statx(fd.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &st) != 0) {
    failure = failureOf(errno);
    return false;
  }
  WalkHolds::Directory* record = m_holds.find(top);
  // The top's identity is recorded on its first opening only. It is never compared here, because
  // the top is taken as the caller named it.
  if (record != nullptr && !record->identity) record->identity = identityOf(st);
  chain.push_back({top, std::move(fd)});
  return true;
}

bool WalkDirectories::open(const std::string& top, std::string_view dir, int& handle,
                           FsFailure& failure) {
  // operator[] creates an empty chain the first time a tree is reached; openTop then starts it.
  std::vector<Link>& chain = m_chains[top];
  if (chain.empty() && !openTop(top, chain, failure)) return false;
  // The deepest directory open on the way to `dir`; those below it lie on another way.
  std::size_t at = chain.size() - 1;
  while (at > 0 && !isAtOrAbove(chain[at].path, dir)) --at;
  // For example, chain /t, /t/a, /t/a/b and dir /t/a/c keep /t and /t/a, and only c is opened.
  // Index 0, the top, is never erased.
  chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(at) + 1, chain.end());
  // What follows the kept link's path is the way still to open, such as "/c".
  std::string_view rest = dir.substr(chain.back().path.size());
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of('/');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::string name(rest.substr(0, rest.find('/')));
    rest.remove_prefix(name.size());
    if (name == ".") continue;
    // Following ".." would climb out of the checked chain, so it is refused as not found.
    if (name == "..") {
      failure = failureOf(ENOENT);
      return false;
    }
    const std::string parentPath = chain.back().path;
    const std::string path = joined(parentPath, name);
    UniqueFd fd(::openat(chain.back().fd.get(), name.c_str(),
                         O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct statx st {};
    if (!fd.valid() || ::statx(fd.get(), "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &st) != 0) {
      // Something other than a folder where the walk goes through one: a link, say.
      const int code = errno;
      failure = code == ENOTDIR || code == ELOOP ? FsFailure{FsError::ChangedDuringRun, code}
                                                 : failureOf(code);
      return false;
    }
    const ItemIdentity found = identityOf(st);
    WalkHolds::Directory* record = m_holds.find(path);
    // The identity recorded when this folder was first reached comes first, then what the parent's
    // listing showed. With neither, the step goes unchecked.
    const ItemIdentity* expected =
        record != nullptr && record->identity ? &*record->identity : m_holds.listed(path);
    if (expected != nullptr && *expected != found) {
      failure = {FsError::ChangedDuringRun, 0};
      return false;
    }
    if (record != nullptr && !record->identity) record->identity = found;
    chain.push_back({path, std::move(fd)});
    // Erasing index 1 keeps the top and the deepest handles. A later step into the dropped middle
    // reopens it from the nearest handle kept.
    if (chain.size() > kMaxChain) chain.erase(chain.begin() + 1);
  }
  handle = chain.back().fd.get();
  return true;
}

}  // namespace tavik::platform
