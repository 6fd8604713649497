#include "platform/WalkHolds.h"

#include <algorithm>

namespace tavik::platform {

std::string_view WalkHolds::trimmed(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

std::pair<std::string_view, std::string_view> WalkHolds::split(std::string_view path) {
  path = trimmed(path);
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

bool isAtOrAbove(std::string_view dir, std::string_view path) {
  if (!path.starts_with(dir)) return false;
  return path.size() == dir.size() || dir == "/" || path[dir.size()] == '/';
}

void WalkHolds::hold(std::string_view dir) {
  const std::string key(trimmed(dir));
  Directory& record = m_held[key];
  ++record.holds;
  if (!record.top.empty()) return;
  // The nearest held directory above tells the tree; without one this directory is a top.
  const std::string above(topOf(split(key).first));
  record.top = above.empty() ? key : above;
  if (above.empty()) {
    m_tops.push_back(key);
  } else {
    ++m_held.at(above).heldBelow;
  }
}

void WalkHolds::erase(std::unordered_map<std::string, Directory>::iterator it) {
  std::erase(m_tops, it->first);
  m_held.erase(it);
}

void WalkHolds::release(std::string_view dir) {
  const auto it = m_held.find(std::string(trimmed(dir)));
  if (it == m_held.end() || it->second.holds == 0 || --it->second.holds > 0) return;
  if (it->second.top == it->first) {
    if (it->second.heldBelow == 0) erase(it);
    return;
  }
  const std::string top = it->second.top;
  m_held.erase(it);
  const auto topRecord = m_held.find(top);
  if (topRecord == m_held.end()) return;
  --topRecord->second.heldBelow;
  if (topRecord->second.holds == 0 && topRecord->second.heldBelow == 0) erase(topRecord);
}

WalkHolds::Directory* WalkHolds::find(std::string_view dir) {
  if (m_held.empty()) return nullptr;
  const auto it = m_held.find(std::string(trimmed(dir)));
  return it == m_held.end() ? nullptr : &it->second;
}

std::string_view WalkHolds::topOf(std::string_view dir) {
  if (m_held.empty()) return {};
  for (std::string_view at = trimmed(dir); !at.empty(); at = split(at).first) {
    if (const Directory* record = find(at)) return record->top;
    if (at == "/") break;
  }
  return {};
}

bool WalkHolds::isTop(std::string_view path) const {
  return std::ranges::find(m_tops, trimmed(path)) != m_tops.end();
}

bool WalkHolds::isWalkItem(std::string_view path) {
  if (m_held.empty() || isTop(path)) return false;
  const std::string_view folder = split(path).first;
  return !folder.empty() && !topOf(folder).empty();
}

const ItemIdentity* WalkHolds::listed(std::string_view path) {
  const auto [folder, name] = split(path);
  const Directory* record = find(folder);
  return record != nullptr ? record->entry(std::string(name)) : nullptr;
}

void WalkHolds::replaced(std::string_view path, const ItemIdentity& identity) {
  const auto [folder, name] = split(path);
  Directory* record = find(folder);
  if (record == nullptr) return;
  const auto it = record->entries.find(std::string(name));
  if (it != record->entries.end()) it->second = identity;
}

}  // namespace tavik::platform
