// The capture time a photo-export sidecar (a Google Photos Takeout JSON file) gives the media
// file beside it (OptSource_Takeout). Each folder is listed and paired once (TakeoutPairing.h);
// what the run paired and left unpaired is kept for its report.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/ItemSourceDate.h"

namespace tavik::engine {

// What a run found for the items it took up: each media file with the sidecar it paired and
// the instant that gave (nullopt when the sidecar held no capture time), the media files
// without a sidecar, and the sidecars of the folders it took up that no file took. Whole paths.
struct TakeoutReport {
  struct Paired {
    std::string media;
    std::string sidecar;
    std::optional<platform::TimeStamp> instant;
  };
  std::vector<Paired> paired;
  std::vector<std::string> withoutSidecar;
  std::vector<std::string> sidecarsWithoutFile;
};

class TakeoutFolders {
 public:
  // The date the sidecar of the file at `path` gives it; nullopt, counted as NoSource and logged
  // with the reason, when it has none or its sidecar holds no capture time.
  std::optional<SourceDate> date(Engine& engine, const std::string& path, RunCounters& counters);

  const TakeoutReport& report() const { return m_report; }

 private:
  // Pairs the folder `dir` (with its separator) unless it was paired last; false, logged, when
  // it cannot be listed.
  bool pair(Engine& engine, const std::string& dir);

  std::string m_dir;
  bool m_listed = false;
  std::unordered_map<std::string, std::string> m_sidecarOf;  // media name -> sidecar name
  std::set<std::string> m_reported;                          // folders whose sidecars are told
  TakeoutReport m_report;
};

// A name a walk with the photo-export source passes over: a sidecar or album file (".json").
bool IsTakeoutJsonName(std::string_view name);

}  // namespace tavik::engine
