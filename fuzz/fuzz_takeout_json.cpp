// Fuzz target of the photo-export sidecar reader: the input is a sidecar's bytes. What it gives
// lies in the documented ranges, and white space after the document changes nothing.
//
// The seeds in corpus/fuzz_takeout_json are sidecars in the shapes exports write (older and newer
// ones, a localised one, one without a capture time, an album's data) and a few broken ones.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "media/sidecar/TakeoutJson.h"

namespace {

using tavik::media::TakeoutMetadata;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkRanges(const TakeoutMetadata& metadata, std::size_t size) {
  if (metadata.takenSeconds) {
    check(*metadata.takenSeconds >= 0 &&
          *metadata.takenSeconds <= tavik::media::kLastTakeoutSecond);
  }
  check(metadata.title.size() <= size);
  if (const auto& place = metadata.place) {
    check(std::isfinite(place->latitude) && std::abs(place->latitude) <= 90);
    check(std::isfinite(place->longitude) && std::abs(place->longitude) <= 180);
    check(std::isfinite(place->altitude));
    check(place->latitude != 0 || place->longitude != 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<TakeoutMetadata> metadata = tavik::media::parseTakeoutJson(bytes);
  if (metadata) checkRanges(*metadata, size);
  if (size < tavik::media::kMaxTakeoutJsonBytes) {
    std::vector<std::uint8_t> spaced(bytes.begin(), bytes.end());
    spaced.push_back(' ');
    check(tavik::media::parseTakeoutJson(spaced) == metadata);
  }
  return 0;
}
