#include "platform/DryRunFileSystem.h"

#include <algorithm>
#include <chrono>

namespace tavik::platform {
namespace {

constexpr std::uint32_t kOwnerWrite = 0200;
constexpr std::uint32_t kNewFileMode = 0644;
constexpr std::uint32_t kNewDirectoryMode = 0755;

TimeStamp now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds);
  return TimeStamp{seconds.count(), static_cast<std::uint32_t>(nanos.count())};
}

std::string parentOf(const std::string& key) {
  const auto slash = key.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : key.substr(0, slash);
}

// Puts the bytes of `patch` that fall inside [offset, offset + bytes.size()) into `bytes`.
void overlayPatch(const BytePatch& patch, std::uint64_t offset, std::vector<std::uint8_t>& bytes) {
  const std::uint64_t begin = std::max(offset, patch.offset);
  const std::uint64_t end =
      std::min<std::uint64_t>(offset + bytes.size(), patch.offset + patch.replacement.size());
  for (std::uint64_t at = begin; at < end; ++at) {
    bytes[static_cast<std::size_t>(at - offset)] =
        patch.replacement[static_cast<std::size_t>(at - patch.offset)];
  }
}

// The attributes a write of `requested` leaves, by the rules of the real file system: the
// read-only state follows the request, and where the item has permission bits they take the
// requested mode with the owner's write bit matching the read-only state.
Attributes changedAttributes(const Attributes& present, const Attributes& requested) {
  Attributes result = present;
  result.bits = (present.bits & ~kAttrReadOnly) | (requested.bits & kAttrReadOnly);
  if (present.mode != 0) {
    result.mode = requested.mode != 0 ? requested.mode : present.mode;
    result.mode = requested.readOnly() ? (result.mode & ~kOwnerWrite) : (result.mode | kOwnerWrite);
  }
  return result;
}

}  // namespace

// Collects the bytes; commit() makes them the content of the pretend file.
class DryRunFileSystem::Output final : public OutputFile {
 public:
  Output(DryRunFileSystem& owner, std::string key) : m_owner(owner), m_key(std::move(key)) {}

  bool write(std::span<const std::uint8_t> bytes) override {
    m_content.insert(m_content.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool publish() override {
    m_published = true;
    return flush();
  }
  bool flush() override {
    if (m_published) m_owner.storeCreated(m_key, m_content);
    return true;
  }
  bool commit() override {
    m_owner.storeCreated(m_key, m_content);
    return true;
  }

 private:
  DryRunFileSystem& m_owner;
  std::string m_key;
  std::vector<std::uint8_t> m_content;
  bool m_published = false;
};

std::string DryRunFileSystem::normalise(const std::string& path) {
  std::string key = path;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

const DryRunFileSystem::Overlay* DryRunFileSystem::overlay(const std::string& key) const {
  const auto it = m_overlays.find(key);
  return it == m_overlays.end() ? nullptr : &it->second;
}

template <typename T>
bool DryRunFileSystem::readField(const std::string& path, T Created::*created,
                                 std::optional<T> Overlay::*overlaid,
                                 bool (FileSystem::*readReal)(const std::string&, T&), T& value) {
  const std::string key = normalise(path);
  if (isDeleted(key)) return false;
  if (const auto it = m_created.find(key); it != m_created.end()) {
    value = it->second.*created;
    return true;
  }
  if (const Overlay* o = overlay(key); o != nullptr && o->*overlaid) {
    value = *(o->*overlaid);
    return true;
  }
  return (m_real.*readReal)(onDisk(key), value);
}

template <typename T>
void DryRunFileSystem::storePretendValue(const std::string& key, T Created::*created,
                                         std::optional<T> Overlay::*overlaid, const T& value) {
  if (const auto it = m_created.find(key); it != m_created.end()) {
    it->second.*created = value;
  } else if (!m_directories.contains(key)) {
    m_overlays[key].*overlaid = value;
  }
}

void DryRunFileSystem::storeCreated(const std::string& key, std::vector<std::uint8_t> content) {
  const TimeStamp t = now();
  m_created[key] = Created{std::move(content), ItemTimes{t, t, t}, Attributes{0, kNewFileMode}};
  m_overlays.erase(key);
  m_deleted.erase(key);
  m_renamed.erase(key);
}

std::string DryRunFileSystem::onDisk(const std::string& key) const {
  const auto it = m_renamed.find(key);
  return it == m_renamed.end() ? key : it->second;
}

void DryRunFileSystem::dropName(const std::string& key) {
  m_created.erase(key);
  m_overlays.erase(key);
  m_renamed.erase(key);
  if (m_real.isFile(key)) m_deleted.insert(key);
}

const std::vector<std::uint8_t>* DryRunFileSystem::createdContent(const std::string& path) const {
  const auto it = m_created.find(normalise(path));
  return it == m_created.end() ? nullptr : &it->second.content;
}

bool DryRunFileSystem::listDirectory(const std::string& dir, std::vector<DirEntry>& entries) {
  const std::string key = normalise(dir);
  entries.clear();
  if (isDeleted(key)) return false;
  if (!m_directories.contains(key) && !m_real.listDirectory(dir, entries)) return false;
  const std::string prefix = key == "/" ? key : key + "/";
  std::erase_if(entries, [&](const DirEntry& entry) {
    const std::string path = prefix + entry.name;
    return isDeleted(path) || m_created.contains(path) || m_renamed.contains(path);
  });
  for (DirEntry& entry : entries) {
    if (const Overlay* o = overlay(prefix + entry.name); o != nullptr && o->attributes) {
      entry.attributes = *o->attributes;
    }
  }
  for (auto it = m_created.lower_bound(prefix);
       it != m_created.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string name = it->first.substr(prefix.size());
    if (name.find('/') != std::string::npos) continue;
    entries.push_back(
        DirEntry{name, it->second.attributes, false, it->second.content.size(), false});
  }
  for (auto it = m_renamed.lower_bound(prefix);
       it != m_renamed.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string name = it->first.substr(prefix.size());
    DirEntry entry{name, {}, false, 0, false};
    if (name.find('/') != std::string::npos || !readAttributes(it->first, entry.attributes) ||
        !fileSize(it->first, entry.size)) {
      continue;
    }
    entries.push_back(std::move(entry));
  }
  for (auto it = m_directories.lower_bound(prefix);
       it != m_directories.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
    const std::string name = it->substr(prefix.size());
    if (name.find('/') != std::string::npos) continue;
    entries.push_back(
        DirEntry{name, Attributes{kAttrDirectory, kNewDirectoryMode}, false, 0, false});
  }
  return true;
}

bool DryRunFileSystem::readAttributes(const std::string& path, Attributes& attributes) {
  const std::string key = normalise(path);
  if (m_directories.contains(key) && !m_created.contains(key) && !isDeleted(key)) {
    attributes = Attributes{kAttrDirectory, kNewDirectoryMode};
    return true;
  }
  return readField(path, &Created::attributes, &Overlay::attributes, &FileSystem::readAttributes,
                   attributes);
}

bool DryRunFileSystem::writeAttributes(const std::string& path, const Attributes& attributes) {
  Attributes present;
  if (!readAttributes(path, present)) return false;
  storePretendValue(normalise(path), &Created::attributes, &Overlay::attributes,
                    changedAttributes(present, attributes));
  return true;
}

bool DryRunFileSystem::readTimes(const std::string& path, ItemTimes& times) {
  return readField(path, &Created::times, &Overlay::times, &FileSystem::readTimes, times);
}

bool DryRunFileSystem::writeTimes(const std::string& path, const ItemTimes& times) {
  Attributes present;
  if (!readAttributes(path, present)) return false;
  if (!present.directory() && present.readOnly()) return false;
  storePretendValue(normalise(path), &Created::times, &Overlay::times, times);
  return true;
}

bool DryRunFileSystem::exists(const std::string& path) {
  const std::string key = normalise(path);
  if (isDeleted(key)) return false;
  return m_created.contains(key) || m_directories.contains(key) || m_real.exists(onDisk(key));
}

bool DryRunFileSystem::isFile(const std::string& path) {
  const std::string key = normalise(path);
  if (isDeleted(key)) return false;
  if (m_created.contains(key)) return true;
  return !m_directories.contains(key) && m_real.isFile(onDisk(key));
}

bool DryRunFileSystem::isDirectory(const std::string& path) {
  const std::string key = normalise(path);
  if (isDeleted(key) || m_created.contains(key)) return false;
  return m_directories.contains(key) || (!m_renamed.contains(key) && m_real.isDirectory(path));
}

bool DryRunFileSystem::fileSize(const std::string& path, std::uint64_t& size) {
  const std::string key = normalise(path);
  if (isDeleted(key)) return false;
  if (const auto it = m_created.find(key); it != m_created.end()) {
    size = it->second.content.size();
    return true;
  }
  return !m_directories.contains(key) && m_real.fileSize(onDisk(key), size);
}

bool DryRunFileSystem::readBytes(const std::string& path, std::uint64_t offset, std::size_t count,
                                 std::vector<std::uint8_t>& bytes) {
  const std::string key = normalise(path);
  if (isDeleted(key)) return false;
  if (const auto it = m_created.find(key); it != m_created.end()) {
    const auto& content = it->second.content;
    const std::uint64_t begin = std::min<std::uint64_t>(offset, content.size());
    const std::uint64_t end = std::min<std::uint64_t>(content.size(), begin + count);
    bytes.assign(content.begin() + static_cast<std::ptrdiff_t>(begin),
                 content.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
  }
  if (!m_real.readBytes(onDisk(key), offset, count, bytes)) return false;
  if (const Overlay* o = overlay(key)) {
    for (const BytePatch& patch : o->patches) overlayPatch(patch, offset, bytes);
  }
  return true;
}

bool DryRunFileSystem::patchInPlace(const std::string& path, std::span<const BytePatch> patches) {
  Attributes present;
  if (!isFile(path) || !readAttributes(path, present) || present.readOnly()) return false;
  std::vector<std::uint8_t> found;
  for (const BytePatch& patch : patches) {
    if (patch.expected.size() != patch.replacement.size()) return false;
    if (!readBytes(path, patch.offset, patch.expected.size(), found) || found != patch.expected) {
      return false;
    }
  }
  const std::string key = normalise(path);
  if (const auto it = m_created.find(key); it != m_created.end()) {
    for (const BytePatch& patch : patches) {
      overlayPatch(patch, 0, it->second.content);
    }
    return true;
  }
  auto& kept = m_overlays[key].patches;
  kept.insert(kept.end(), patches.begin(), patches.end());
  return true;
}

std::unique_ptr<OutputFile> DryRunFileSystem::createFile(const std::string& path) {
  const std::string key = normalise(path);
  if (isDirectory(key) || !isDirectory(parentOf(key))) return nullptr;
  Attributes present;
  if (isFile(key) && readAttributes(key, present) && present.readOnly()) return nullptr;
  return std::make_unique<Output>(*this, key);
}

bool DryRunFileSystem::writeAnew(const std::string& path, std::span<const std::uint8_t> bytes,
                                 ReplaceReport& report) {
  report = {};
  Attributes present;
  ItemTimes times;
  if (!isFile(path) || !readAttributes(path, present) || present.readOnly() ||
      !readTimes(path, times)) {
    return false;
  }
  const std::string key = normalise(path);
  m_created[key] = Created{{bytes.begin(), bytes.end()}, times, present};
  report.replaced = true;
  m_overlays.erase(key);
  return true;
}

bool DryRunFileSystem::deleteFile(const std::string& path) {
  const std::string key = normalise(path);
  if (!isFile(key)) return false;
  dropName(key);
  return true;
}

bool DryRunFileSystem::renameFile(const std::string& from, const std::string& to) {
  const std::string source = normalise(from);
  const std::string target = normalise(to);
  Attributes folder;
  if (!isFile(source) || !readAttributes(parentOf(target), folder) || !folder.directory()) {
    setFailure(FsError::NotFound);
    return false;
  }
  Attributes sourceFolder;
  if ((folder.mode != 0 && (folder.mode & kOwnerWrite) == 0) ||
      (readAttributes(parentOf(source), sourceFolder) && sourceFolder.mode != 0 &&
       (sourceFolder.mode & kOwnerWrite) == 0)) {
    setFailure(FsError::FolderReadOnly);
    return false;
  }
  if (exists(target)) {
    setFailure(FsError::AlreadyExists);
    return false;
  }
  std::optional<Created> created;
  if (const auto it = m_created.find(source); it != m_created.end()) created = it->second;
  std::optional<Overlay> overlaid;
  if (const Overlay* o = overlay(source)) overlaid = *o;
  const std::string disk = onDisk(source);
  dropName(source);
  m_deleted.erase(target);
  if (created) {
    m_created[target] = std::move(*created);
  } else {
    m_renamed[target] = disk;
  }
  if (overlaid) m_overlays[target] = std::move(*overlaid);
  return true;
}

bool DryRunFileSystem::createDirectories(const std::string& path) {
  const std::string key = normalise(path);
  if (key.empty()) return false;
  if (isDirectory(key)) return true;
  if (exists(key)) return false;
  const std::string parent = parentOf(key);
  if (parent != key && !createDirectories(parent)) return false;
  m_directories.insert(key);
  return true;
}

}  // namespace tavik::platform
