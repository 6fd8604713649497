#include "engine/LivePhotoPairs.h"

#include <vector>

#include "engine/FileNameSource.h"
#include "engine/FileTimes.h"
#include "engine/LivePhotoPairing.h"
#include "engine/PhotoDates.h"
#include "media/MediaDates.h"

namespace tavik::engine {
namespace {

// What pairs the file `name` of `dir`. A file whose times cannot be read gives its name alone,
// which pairs with nothing by name.
PairFacts readFacts(Engine& engine, const std::string& dir, const std::string& name, bool still) {
  PairFacts facts{name, {}, std::nullopt, std::nullopt};
  const std::string path = dir + name;
  FileTimesSnapshot before;
  if (!ReadFileTimes(engine, path, before)) return facts;
  media::MediaDates media(engine.fs);
  static_cast<void>(media.read(path, {}));
  facts.contentIdentifier = media.contentIdentifier();
  const media::StoredDate& taken = media.date(media::DateTag::Original);
  if (still) {
    facts.instant = PhotoInstant(engine.options, engine.zone.get(), taken);
  } else {
    if (taken.instant) facts.instant = taken.instant->milliseconds();
    facts.seconds = media.durationSeconds();
  }
  FileTimesSnapshot after;
  if (ReadFileTimes(engine, path, after) && !(after.stamps == before.stamps)) {
    static_cast<void>(
        WriteFileTimes(engine, path, before.created, before.modified, before.lastaccess, &before));
  }
  return facts;
}

}  // namespace

const LivePhotoPairs::FolderPairs& LivePhotoPairs::pairFolder(Engine& engine,
                                                              const std::string& dir) {
  const auto known = m_folders.find(dir);
  if (known != m_folders.end()) return known->second;
  FolderPairs& pairs = m_folders[dir];
  std::vector<platform::DirEntry> entries;
  if (!engine.fs.listDirectory(dir.empty() ? "./" : dir, entries)) return pairs;
  std::vector<PairFacts> stills;
  std::vector<PairFacts> clips;
  for (const platform::DirEntry& entry : entries) {
    if (entry.attributes.directory() || entry.special) continue;
    if (IsLiveStillName(entry.name)) stills.push_back(readFacts(engine, dir, entry.name, true));
    if (IsLiveClipName(entry.name)) clips.push_back(readFacts(engine, dir, entry.name, false));
  }
  for (const LivePair& pair : PairLivePhotos(stills, clips)) {
    const std::string& still = stills[pair.still].name;
    const std::string& clip = clips[pair.clip].name;
    pairs.emplace(still, Partner{dir + clip, false});
    pairs.emplace(clip, Partner{dir + still, true});
  }
  return pairs;
}

std::optional<LivePhotoPairs::Partner> LivePhotoPairs::partnerOf(Engine& engine,
                                                                 const std::string& path) {
  const std::string name(ItemName(path));
  if (!IsLiveStillName(name) && !IsLiveClipName(name)) return std::nullopt;
  const FolderPairs& pairs = pairFolder(engine, ItemFolder(path));
  const auto found = pairs.find(name);
  if (found == pairs.end()) return std::nullopt;
  return found->second;
}

}  // namespace tavik::engine
