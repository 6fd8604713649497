#include "engine/TakeoutSource.h"

#include "engine/FailureText.h"
#include "engine/FileNameSource.h"
#include "engine/Placeholder.h"
#include "engine/TakeoutPairing.h"
#include "i18n/Tr.h"
#include "media/sidecar/TakeoutJson.h"

namespace tavik::engine {
namespace {

using i18n::tr;

std::optional<media::TakeoutMetadata> readSidecar(platform::FileSystem& fs,
                                                  const std::string& path) {
  std::uint64_t size = 0;
  if (!fs.fileSize(path, size) || size > media::kMaxTakeoutJsonBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (!fs.readBytes(path, 0, static_cast<std::size_t>(size), bytes)) return std::nullopt;
  return media::parseTakeoutJson(bytes);
}

}  // namespace

bool IsTakeoutJsonName(std::string_view name) { return EndsWithIgnoringCase(name, ".json"); }

bool TakeoutFolders::pair(Engine& engine, const std::string& dir) {
  if (dir == m_dir) return m_listed;
  m_dir = dir;
  m_sidecarOf.clear();
  std::vector<platform::DirEntry> entries;
  m_listed = engine.fs.listDirectory(dir.empty() ? "./" : dir, entries);
  if (!m_listed) return false;
  std::vector<std::string> names;
  for (const platform::DirEntry& entry : entries) {
    if (!entry.attributes.directory() && !entry.special) names.push_back(entry.name);
  }
  const TakeoutPairing pairing =
      pairTakeoutFolder(names, [&](const std::string& sidecar) -> std::optional<std::string> {
        const auto metadata = readSidecar(engine.fs, dir + sidecar);
        if (!metadata || metadata->title.empty()) return std::nullopt;
        return metadata->title;
      });
  for (const TakeoutMediaFile& media : pairing.media) {
    if (media.sidecar) m_sidecarOf.emplace(media.name, *media.sidecar);
  }
  if (m_reported.insert(dir).second) {
    for (const std::string& sidecar : pairing.unpairedSidecars) {
      m_report.sidecarsWithoutFile.push_back(dir + sidecar);
    }
  }
  return true;
}

std::optional<SourceDate> TakeoutFolders::date(Engine& engine, const std::string& path,
                                               RunCounters& counters) {
  const std::string dir = ItemFolder(path);
  if (!pair(engine, dir)) {
    engine.countItemError(
        &RunCounters::NoSource, counters, kErrNoSource, path,
        tr("its folder could not be listed") + ": " + FailureText(engine.fs.lastFailure()));
    return std::nullopt;
  }
  const auto found = m_sidecarOf.find(std::string(ItemName(path)));
  if (found == m_sidecarOf.end()) {
    m_report.withoutSidecar.push_back(path);
    engine.countItemError(&RunCounters::NoSource, counters, kErrNoSource, path,
                          tr("no sidecar of the photo export"));
    return std::nullopt;
  }
  const std::string sidecar = dir + found->second;
  const auto metadata = readSidecar(engine.fs, sidecar);
  std::optional<platform::TimeStamp> instant;
  if (metadata && metadata->takenSeconds) instant = platform::TimeStamp{*metadata->takenSeconds, 0};
  m_report.paired.push_back({path, sidecar, instant});
  if (!instant) {
    engine.countItemError(
        &RunCounters::NoSource, counters, kErrNoSource, path,
        ReplacePlaceholder(tr("its sidecar %s% holds no capture time"), "%s%", found->second));
    return std::nullopt;
  }
  return InstantSourceDate(engine.options, *instant);
}

}  // namespace tavik::engine
