#include "platform/ItemRecords.h"

namespace tavik::platform {
namespace {

TimeStamp toStamp(const statx_timestamp& t) { return TimeStamp{t.tv_sec, t.tv_nsec}; }

bool earlier(const TimeStamp& a, const TimeStamp& b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
}

// The name of `path` inside `dir` (which ends with '/'), or empty when it is not an entry of it.
std::string_view entryName(const std::string& path, const std::string& dir) {
  if (dir.empty() || path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0) return {};
  const std::string_view name = std::string_view(path).substr(dir.size());
  return name.find('/') == std::string_view::npos ? name : std::string_view();
}

}  // namespace

ItemIdentity identityOf(const struct statx& st) {
  ItemIdentity id;
  id.device = (std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor;
  id.inode = st.stx_ino;
  id.type = S_ISREG(st.stx_mode)   ? ItemType::File
            : S_ISDIR(st.stx_mode) ? ItemType::Directory
            : S_ISLNK(st.stx_mode) ? ItemType::Link
                                   : ItemType::Other;
  return id;
}

TimeStamp derivedCreationTime(const struct statx& st) {
  TimeStamp created = toStamp(st.stx_ctime);
  if (earlier(toStamp(st.stx_mtime), created)) created = toStamp(st.stx_mtime);
  if (earlier(toStamp(st.stx_atime), created)) created = toStamp(st.stx_atime);
  return created;
}

ItemRecords::Record* ItemRecords::find(const std::string& path) {
  if (m_item && m_itemPath == path) {
    if (fresh(*m_item)) return &*m_item;
    m_item.reset();
    return nullptr;
  }
  const std::string_view name = entryName(path, m_listedDir);
  if (name.empty()) return nullptr;
  const auto it = m_listed.find(std::string(name));
  if (it == m_listed.end()) return nullptr;
  const Record record = it->second;
  m_listed.erase(it);
  if (!fresh(record)) return nullptr;
  m_itemPath = path;
  m_item = record;
  pin(path, record.st);
  return &*m_item;
}

ItemRecords::Record& ItemRecords::remember(const std::string& path, const struct statx& st) {
  m_itemPath = path;
  m_item = Record{st, std::nullopt, Clock::now()};
  pin(path, st);
  return *m_item;
}

const ItemRecords::Pin& ItemRecords::pin(const std::string& path, const struct statx& st) {
  if (pinned(path) == nullptr) repin(path, st);
  return m_pin;
}

const ItemRecords::Pin* ItemRecords::pinned(const std::string& path) const {
  const bool held = m_pinned && m_pin.path == path && Clock::now() - m_pin.taken < m_freshness;
  return held ? &m_pin : nullptr;
}

void ItemRecords::repin(const std::string& path, const struct statx& st) {
  m_pin.path = path;  // in the storage the last pin had
  m_pin.identity = identityOf(st);
  m_pin.derivedCreation = derivedCreationTime(st);
  m_pin.taken = Clock::now();
  m_pinned = true;
}

void ItemRecords::startListing(const std::string& dir) {
  m_listed.clear();
  m_listedDir = dir;
  if (m_listedDir.empty() || m_listedDir.back() != '/') m_listedDir += '/';
}

void ItemRecords::listed(const std::string& name, const struct statx& st, std::uint32_t dosBits) {
  m_listed.insert_or_assign(name, Record{st, dosBits, Clock::now()});
}

void ItemRecords::forget(const std::string& path) {
  m_item.reset();
  const std::string_view name = entryName(path, m_listedDir);
  if (!name.empty()) m_listed.erase(std::string(name));
}

void ItemRecords::unpin(const std::string& path) {
  if (m_pin.path == path) m_pinned = false;
}

}  // namespace tavik::platform
