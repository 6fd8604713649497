// Pairing one photo-export folder of 20,000 media files and 20,000 sidecars, in the shapes exports
// write: whole names (newer and older), cut names, duplicates, edited copies sharing a sidecar,
// and a share of media files whose sidecar only its title names.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/TakeoutPairing.h"

namespace {

constexpr int kMedia = 20'000;

struct Folder {
  std::vector<std::string> names;
  std::unordered_map<std::string, std::string> titles;
};

Folder exportFolder() {
  Folder folder;
  for (int i = 0; folder.names.size() < 2 * kMedia; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0:
        folder.names.push_back("IMG_" + n + ".jpg");
        folder.names.push_back("IMG_" + n + ".jpg.supplemental-metadata.json");
        break;
      case 1:
        folder.names.push_back("PXL_20240817_" + n + "_LONG_EXPOSURE.jpg");
        folder.names.push_back(
            std::string("PXL_20240817_" + n + "_LONG_EXPOSURE.jpg.supplemental-metadata")
                .substr(0, 46) +
            ".json");
        break;
      case 2:
        folder.names.push_back("DSC_" + n + "(1).JPG");
        folder.names.push_back("DSC_" + n + ".JPG(1).json");
        break;
      case 3:
        folder.names.push_back("VID_" + n + ".mp4");
        folder.names.push_back("VID_" + n + "-edited.mp4");
        folder.names.push_back("VID_" + n + ".mp4.json");
        break;
      default:
        folder.names.push_back("Holiday " + n + ".jpg");
        folder.names.push_back("renamed-" + n + ".jpg.json");
        folder.titles.emplace("renamed-" + n + ".jpg.json", "Holiday " + n + ".jpg");
        break;
    }
  }
  return folder;
}

void BM_PairExportFolder(benchmark::State& state) {
  const Folder folder = exportFolder();
  const tavik::engine::TakeoutTitleReader readTitle =
      [&](const std::string& sidecar) -> std::optional<std::string> {
    const auto found = folder.titles.find(sidecar);
    if (found == folder.titles.end()) return std::nullopt;
    return found->second;
  };
  std::size_t paired = 0;
  for (auto _ : state) {
    const tavik::engine::TakeoutPairing pairing =
        tavik::engine::pairTakeoutFolder(folder.names, readTitle);
    paired = 0;
    for (const auto& media : pairing.media) paired += media.sidecar ? 1 : 0;
    benchmark::DoNotOptimize(paired);
  }
  state.counters["names"] = static_cast<double>(folder.names.size());
  state.counters["paired"] = static_cast<double>(paired);
}
BENCHMARK(BM_PairExportFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
