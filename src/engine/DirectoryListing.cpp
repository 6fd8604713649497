#include "engine/DirectoryListing.h"

#include <algorithm>

#include "engine/Collation.h"
#include "engine/FailureText.h"
#include "engine/TakeoutSource.h"
#include "engine/XmpSidecarSource.h"
#include "i18n/Tr.h"

namespace tavik::engine {

bool cancelRequested(Engine& engine) {
  engine.ui.processMessages();
  return engine.run.CancelRequested;
}

std::string withSeparator(std::string_view path) {
  std::string p(path);
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

bool walkVisits(const OptionSet& options, const platform::DirEntry& entry) {
  if (entry.symlink || entry.special || entry.name.empty() || entry.name.front() == '.') {
    return false;
  }
  // Sidecars are no items of a run that reads or writes them.
  if (!entry.attributes.directory()) {
    const ItemSource source = options.ItemSourceOf();
    if (source == ItemSource::Takeout && IsTakeoutJsonName(entry.name)) return false;
    if ((source == ItemSource::XmpSidecar || options.OptTarget_XmpSidecar) &&
        IsXmpSidecarName(entry.name)) {
      return false;
    }
  }
  const std::uint32_t bits = entry.attributes.bits;
  if ((bits & platform::kAttrHidden) != 0 && !options.OptHidden) return false;
  if ((bits & platform::kAttrSystem) != 0 && !options.OptSystem) return false;
  return true;
}

void planReadAhead(Engine& engine, const std::vector<std::string>& files) {
  if (engine.readAhead == nullptr) return;
  engine.readAhead->plan(
      files, engine.plan.exif.reads() ? platform::RunReads::Content : platform::RunReads::Times);
}

bool WalkUnsorted(Engine& engine, const std::string& dir,
                  const std::function<void(const std::string&, const platform::DirEntry&)>& visit,
                  WalkReadAhead readAhead) {
  const platform::DirectoryHold hold(engine.fs, dir);
  std::vector<platform::DirEntry> entries;
  if (!engine.fs.listDirectory(dir, entries)) {
    // What lies below stays unvisited: the run must not end as if it had been.
    engine.countAccessError(
        engine.run.counters, dir, ItemKind::Directory,
        i18n::tr("directory could not be listed") + ": " + FailureText(engine.fs.lastFailure()));
    return false;
  }
  // The files of this directory, in the order they are visited, for the read-ahead.
  std::vector<std::string> files;
  const bool planned = readAhead == WalkReadAhead::Files && engine.readAhead != nullptr;
  if (planned) {
    for (const platform::DirEntry& entry : entries) {
      if (walkVisits(engine.options, entry) && !entry.attributes.directory()) {
        files.push_back(dir + entry.name);
      }
    }
    planReadAhead(engine, files);
  }
  std::size_t fileIndex = 0;
  std::size_t planStart = 0;  // the index in `files` the present plan starts at
  for (const platform::DirEntry& entry : entries) {
    if (cancelRequested(engine)) break;
    if (!walkVisits(engine.options, entry)) continue;
    if (entry.attributes.directory()) {
      visit(dir + entry.name + '/', entry);
      // A subdirectory's walk planned its own files: the rest of these are planned again.
      if (planned && fileIndex < files.size()) {
        planStart = fileIndex;
        planReadAhead(engine,
                      {files.begin() + static_cast<std::ptrdiff_t>(fileIndex), files.end()});
      }
      continue;
    }
    if (planned) engine.readAhead->reached(fileIndex - planStart);
    ++fileIndex;
    visit(dir + entry.name, entry);
  }
  return true;
}

void WalkTree(
    Engine& engine, const std::string& directory, TreeDirectories directories,
    const std::function<void(const std::string& dir)>& visitDirectory,
    const std::function<void(const std::string& path, const platform::DirEntry&)>& visitFile) {
  const std::string dir = withSeparator(directory);
  if (directories == TreeDirectories::Items) {
    engine.logItem(dir);
    ++engine.run.counters.Dirs;
    if (visitDirectory) visitDirectory(dir);
  }
  WalkUnsorted(
      engine, dir,
      [&](const std::string& path, const platform::DirEntry& entry) {
        if (entry.attributes.directory()) {
          WalkTree(engine, path, directories, visitDirectory, visitFile);
          return;
        }
        engine.logItem(path);
        ++engine.run.counters.Files;
        visitFile(path, entry);
      },
      WalkReadAhead::Files);
}

DirectoryLists ListDirectory(Engine& engine, const std::string& dir) {
  DirectoryLists lists;
  lists.hold = std::make_shared<const platform::DirectoryHold>(engine.fs, dir);
  WalkUnsorted(engine, dir, [&](const std::string& path, const platform::DirEntry& entry) {
    (entry.attributes.directory() ? lists.subdirectories : lists.files).push_back(path);
  });
  return lists;
}

void SortPaths(std::vector<std::string>& paths) {
  if (paths.size() < 2) return;
  // All paths of a list share their directory, so one key per path, made once, orders them.
  std::vector<std::pair<std::wstring, std::string>> keyed;
  keyed.reserve(paths.size());
  for (std::string& p : paths) keyed.emplace_back(collationKey(p), std::move(p));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = std::move(keyed[i].second);
}

}  // namespace tavik::engine
