#include "platform/MemoryFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace tavik::platform {

struct MemoryFileSystem::Node {
  bool directory = false;
  bool symlink = false;
  std::vector<std::uint8_t> content;
  ItemTimes times;
  std::uint32_t bits = 0;  // read-only, hidden, system
  std::map<std::string, std::unique_ptr<Node>> children;
  std::vector<std::string> order;  // children in creation order
};

namespace {

std::pair<std::string, std::string> splitParent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : m_root(std::make_unique<Node>()) {
  m_root->directory = true;
}

MemoryFileSystem::~MemoryFileSystem() = default;

std::string MemoryFileSystem::normalise(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& path) const {
  const std::string p = normalise(path);
  if (p.empty() || p[0] != '/') return nullptr;
  Node* node = m_root.get();
  std::size_t pos = 1;
  while (pos < p.size()) {
    const auto next = std::min(p.find('/', pos), p.size());
    const auto it = node->children.find(p.substr(pos, next - pos));
    if (it == node->children.end()) return nullptr;
    node = it->second.get();
    pos = next + 1;
  }
  return node;
}

MemoryFileSystem::Node* MemoryFileSystem::findOpenable(const std::string& path) const {
  return m_failOpen.contains(normalise(path)) ? nullptr : find(path);
}

MemoryFileSystem::Node* MemoryFileSystem::findWritable(const std::string& path) const {
  return m_failWrite.contains(normalise(path)) ? nullptr : findOpenable(path);
}

MemoryFileSystem::Node& MemoryFileSystem::makeParents(const std::string& path,
                                                      const ItemTimes& times) {
  const auto [parent, name] = splitParent(normalise(path));
  if (Node* existing = find(parent); existing != nullptr && existing->directory) return *existing;
  auto dir = std::make_unique<Node>();
  dir->directory = true;
  dir->times = times;
  return place(parent, std::move(dir));
}

MemoryFileSystem::Node& MemoryFileSystem::place(const std::string& path,
                                                std::unique_ptr<Node> node) {
  const std::string p = normalise(path);
  if (p == "/") return *m_root;
  Node& parent = makeParents(p, node->times);
  const std::string name = splitParent(p).second;
  auto& slot = parent.children[name];
  if (!slot) parent.order.push_back(name);
  slot = std::move(node);
  return *slot;
}

FsError MemoryFileSystem::absence(const std::string& path) const {
  const std::string p = normalise(path);
  if (find(p) == nullptr) return FsError::NotFound;
  // An injected failure stands for a system error.
  return m_failOpen.contains(p) ? FsError::PermissionDenied : FsError::System;
}

bool MemoryFileSystem::refuse(FsError error, int systemCode) {
  setFailure(error, error == FsError::System && systemCode == 0 ? EIO : systemCode);
  return false;
}

bool MemoryFileSystem::remove(const std::string& path) {
  const auto [parentPath, name] = splitParent(normalise(path));
  Node* parent = find(parentPath);
  if (parent == nullptr || parent->children.erase(name) == 0) return false;
  parent->order.erase(std::find(parent->order.begin(), parent->order.end(), name));
  return true;
}

void MemoryFileSystem::addDirectory(const std::string& path, const ItemTimes& times,
                                    std::uint32_t attributeBits) {
  if (Node* existing = find(path); existing != nullptr && existing->directory) {
    existing->times = times;
    existing->bits = attributeBits & ~kAttrDirectory;
    return;
  }
  auto node = std::make_unique<Node>();
  node->directory = true;
  node->times = times;
  node->bits = attributeBits & ~kAttrDirectory;
  place(path, std::move(node));
}

void MemoryFileSystem::addFile(const std::string& path, std::vector<std::uint8_t> content,
                               const ItemTimes& times, std::uint32_t attributeBits) {
  auto node = std::make_unique<Node>();
  node->content = std::move(content);
  node->times = times;
  node->bits = attributeBits & ~kAttrDirectory;
  place(path, std::move(node));
}

void MemoryFileSystem::addSymlink(const std::string& path) {
  auto node = std::make_unique<Node>();
  node->symlink = true;
  place(path, std::move(node));
}

std::vector<std::uint8_t> MemoryFileSystem::content(const std::string& path) const {
  const Node* n = find(path);
  return n != nullptr ? n->content : std::vector<std::uint8_t>{};
}

ItemTimes MemoryFileSystem::times(const std::string& path) const {
  const Node* n = find(path);
  return n != nullptr ? n->times : ItemTimes{};
}

std::uint32_t MemoryFileSystem::attributeBits(const std::string& path) const {
  const Node* n = find(path);
  return n == nullptr ? 0 : n->bits | (n->directory ? kAttrDirectory : 0);
}

bool MemoryFileSystem::listDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
  entries.clear();
  const std::string p = normalise(dir);
  Node* node = m_failList.contains(p) ? nullptr : findOpenable(p);
  if (node == nullptr)
    return refuse(m_failList.contains(p) ? FsError::PermissionDenied : absence(p));
  if (!node->directory) return refuse(FsError::NotFound, ENOTDIR);
  const std::string prefix = p == "/" ? "/" : p + "/";
  std::vector<std::string> vanished;
  for (const std::string& name : node->order) {
    const Node& child = *node->children.at(name);
    DirEntry e;
    e.name = name;
    e.symlink = child.symlink;
    e.size = child.content.size();
    e.attributes.bits = child.bits | (child.directory ? kAttrDirectory : 0);
    entries.push_back(std::move(e));
    if (m_vanish.erase(prefix + name) != 0) vanished.push_back(prefix + name);
  }
  for (const std::string& path : vanished) remove(path);
  return true;
}

bool MemoryFileSystem::readAttributes(const std::string& path, Attributes& attributes) {
  const Node* n = findOpenable(path);
  if (n == nullptr) return refuse(absence(path));
  attributes.bits = n->bits | (n->directory ? kAttrDirectory : 0);
  attributes.mode = 0;
  return true;
}

bool MemoryFileSystem::writeAttributes(const std::string& path, const Attributes& attributes) {
  Node* n = findWritable(path);
  if (n == nullptr) return refuse(absence(path));
  n->bits = (n->bits & ~kAttrReadOnly) | (attributes.bits & kAttrReadOnly);
  ++m_writes;
  return true;
}

bool MemoryFileSystem::readTimes(const std::string& path, ItemTimes& times) {
  const Node* n = findOpenable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->symlink) return refuse(FsError::NotFound);
  times = n->times;
  return true;
}

bool MemoryFileSystem::writeTimes(const std::string& path, const ItemTimes& times) {
  Node* n = findWritable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->symlink) return refuse(FsError::NotFound);
  if (!n->directory && (n->bits & kAttrReadOnly) != 0) return refuse(FsError::ReadOnly);
  n->times = times;
  ++m_writes;
  return true;
}

bool MemoryFileSystem::exists(const std::string& path) { return find(path) != nullptr; }

bool MemoryFileSystem::isFile(const std::string& path) {
  const Node* n = find(path);
  return n != nullptr && !n->directory && !n->symlink;
}

bool MemoryFileSystem::isDirectory(const std::string& path) {
  const Node* n = find(path);
  return n != nullptr && n->directory;
}

bool MemoryFileSystem::fileSize(const std::string& path, std::uint64_t& size) {
  const Node* n = findOpenable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->directory || n->symlink) return refuse(FsError::NotRegularFile);
  size = n->content.size();
  return true;
}

bool MemoryFileSystem::readBytes(const std::string& path, std::uint64_t offset, std::size_t count,
                                 std::vector<std::uint8_t>& bytes) {
  const Node* n = findOpenable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->directory || n->symlink) return refuse(FsError::NotRegularFile);
  bytes.clear();
  if (offset < n->content.size()) {
    const auto begin = n->content.begin() + static_cast<std::ptrdiff_t>(offset);
    const std::size_t available = n->content.size() - static_cast<std::size_t>(offset);
    bytes.assign(begin, begin + static_cast<std::ptrdiff_t>(std::min(count, available)));
  }
  return true;
}

bool MemoryFileSystem::patchInPlace(const std::string& path, std::span<const BytePatch> patches) {
  Node* n = findWritable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->directory || n->symlink) return refuse(FsError::NotRegularFile);
  if ((n->bits & kAttrReadOnly) != 0) return refuse(FsError::ReadOnly);
  for (const BytePatch& p : patches) {
    if (p.expected.size() != p.replacement.size() || p.offset > n->content.size() ||
        p.expected.size() > n->content.size() - p.offset ||
        !std::equal(p.expected.begin(), p.expected.end(),
                    n->content.begin() + static_cast<std::ptrdiff_t>(p.offset))) {
      return refuse(FsError::ContentChanged);
    }
  }
  for (const BytePatch& p : patches) {
    std::copy(p.replacement.begin(), p.replacement.end(),
              n->content.begin() + static_cast<std::ptrdiff_t>(p.offset));
  }
  ++m_writes;
  return true;
}

namespace {

class MemoryOutputFile final : public OutputFile {
 public:
  using Commit = std::function<bool(std::vector<std::uint8_t>&&)>;
  explicit MemoryOutputFile(Commit commit) : m_commit(std::move(commit)) {}

  bool write(std::span<const std::uint8_t> bytes) override {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool publish() override {
    m_published = m_commit(std::vector<std::uint8_t>(m_bytes));
    return m_published;
  }
  bool flush() override { return !m_published || m_commit(std::vector<std::uint8_t>(m_bytes)); }
  bool commit() override { return m_commit(std::move(m_bytes)); }

 private:
  Commit m_commit;
  std::vector<std::uint8_t> m_bytes;
  bool m_published = false;
};

}  // namespace

std::unique_ptr<OutputFile> MemoryFileSystem::createFile(const std::string& path) {
  const std::string p = normalise(path);
  if (m_failWrite.contains(p) || m_failOpen.contains(p)) {
    refuse(m_failOpen.contains(p) ? FsError::PermissionDenied : FsError::System);
    return nullptr;
  }
  const Node* parent = find(splitParent(p).first);
  if (parent == nullptr || !parent->directory) {
    refuse(FsError::NotFound);
    return nullptr;
  }
  if (const Node* n = find(p); n != nullptr && (n->directory || (n->bits & kAttrReadOnly) != 0)) {
    refuse(n->directory ? FsError::NotRegularFile : FsError::ReadOnly);
    return nullptr;
  }
  return std::make_unique<MemoryOutputFile>([this, p](std::vector<std::uint8_t>&& bytes) {
    const Node* parentNow = find(splitParent(p).first);
    if (parentNow == nullptr || !parentNow->directory) return false;
    if (Node* n = find(p); n != nullptr && !n->directory) {
      n->content = std::move(bytes);
      n->times.modified = n->times.accessed = m_now;
    } else {
      addFile(p, std::move(bytes), ItemTimes{m_now, m_now, m_now});
    }
    ++m_writes;
    return true;
  });
}

bool MemoryFileSystem::writeAnew(const std::string& path, std::span<const std::uint8_t> bytes,
                                 ReplaceReport& report) {
  report = {};
  Node* n = findWritable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->directory || n->symlink) return refuse(FsError::NotRegularFile);
  if ((n->bits & kAttrReadOnly) != 0) return refuse(FsError::ReadOnly);
  // Like the system this stands for, a replaced file keeps every time and attribute.
  n->content.assign(bytes.begin(), bytes.end());
  report.replaced = true;
  ++m_writes;
  return true;
}

bool MemoryFileSystem::deleteFile(const std::string& path) {
  const Node* n = findWritable(path);
  if (n == nullptr) return refuse(absence(path));
  if (n->directory) return refuse(FsError::NotRegularFile);
  if ((n->bits & kAttrReadOnly) != 0) return refuse(FsError::ReadOnly);
  ++m_writes;
  return remove(path);
}

bool MemoryFileSystem::createDirectories(const std::string& path) {
  const std::string p = normalise(path);
  if (const Node* n = find(p)) return n->directory;
  if (p.empty() || p[0] != '/') return false;
  addDirectory(p, ItemTimes{m_now, m_now, m_now});
  return true;
}

}  // namespace tavik::platform
