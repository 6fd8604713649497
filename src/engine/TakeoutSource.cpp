#include "engine/TakeoutSource.h"

#include <algorithm>

#include "engine/FailureText.h"
#include "engine/FileNameSource.h"
#include "engine/Placeholder.h"
#include "engine/TakeoutPairing.h"
#include "i18n/Tr.h"
#include "media/sidecar/TakeoutJson.h"

namespace tavik::engine {
namespace {

using i18n::tr;

// The sidecar's bytes; nullopt, with the file system's failure, when it cannot be read.
std::optional<std::vector<std::uint8_t>> readBytes(platform::FileSystem& fs,
                                                   const std::string& path) {
  std::uint64_t size = 0;
  if (!fs.fileSize(path, size)) return std::nullopt;
  // A larger file is no sidecar; reading its first bytes tells the parser so.
  const auto count = static_cast<std::size_t>(
      std::min<std::uint64_t>(size, std::uint64_t{media::kMaxTakeoutJsonBytes} + 1));
  std::vector<std::uint8_t> bytes;
  if (!fs.readBytes(path, 0, count, bytes)) return std::nullopt;
  return bytes;
}

std::optional<media::TakeoutMetadata> readSidecar(platform::FileSystem& fs,
                                                  const std::string& path) {
  const auto bytes = readBytes(fs, path);
  return bytes ? media::parseTakeoutJson(*bytes) : std::nullopt;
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
  const auto bytes = readBytes(engine.fs, sidecar);
  const auto metadata = bytes ? media::parseTakeoutJson(*bytes) : std::nullopt;
  std::optional<platform::TimeStamp> instant;
  if (metadata && metadata->takenSeconds) instant = platform::TimeStamp{*metadata->takenSeconds, 0};
  m_report.paired.push_back({path, sidecar, instant});
  if (!instant) {
    std::string reason = !bytes ? tr("its sidecar %s% could not be read") + ": " +
                                      FailureText(engine.fs.lastFailure())
                         : !metadata ? tr("its sidecar %s% is no JSON file of the photo export")
                                     : tr("its sidecar %s% holds no capture time");
    engine.countItemError(&RunCounters::NoSource, counters, kErrNoSource, path,
                          ReplacePlaceholder(reason, "%s%", found->second));
    return std::nullopt;
  }
  return InstantSourceDate(engine.options, *instant);
}

}  // namespace tavik::engine
