#include "media/sidecar/TakeoutJson.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

namespace tavik::media {
namespace {

using Json = nlohmann::json;

// The parser and the destructor of this library version walk nested values without recursion,
// but copies, comparisons and printing recurse; a bound on the depth, checked before parsing,
// keeps every later use of the document shallow. Outside strings the brackets give the depth;
// for an input the parser rejects, the count agrees with the parser up to the point it stops.
bool withinDepth(std::span<const std::uint8_t> bytes) {
  std::size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const std::uint8_t b : bytes) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (b == '\\') {
        escaped = true;
      } else if (b == '"') {
        inString = false;
      }
    } else if (b == '"') {
      inString = true;
    } else if (b == '[' || b == '{') {
      if (++depth > kMaxTakeoutJsonDepth) return false;
    } else if ((b == ']' || b == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::optional<std::int64_t> secondsFromText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t seconds = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
    if (seconds > kLastTakeoutSecond) return std::nullopt;
  }
  return seconds;
}

std::optional<std::int64_t> secondsFromNumber(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto seconds = value.get<std::uint64_t>();
    if (seconds > static_cast<std::uint64_t>(kLastTakeoutSecond)) return std::nullopt;
    return static_cast<std::int64_t>(seconds);
  }
  if (value.is_number_integer()) {
    const auto seconds = value.get<std::int64_t>();
    if (seconds < 0 || seconds > kLastTakeoutSecond) return std::nullopt;
    return seconds;
  }
  const auto seconds = value.get<double>();
  if (!std::isfinite(seconds) || seconds != std::trunc(seconds) || seconds < 0 ||
      seconds > static_cast<double>(kLastTakeoutSecond)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(seconds);
}

// The member `key` of `object`, or null when `object` is no object or lacks it.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::int64_t> takenSeconds(const Json& document) {
  const Json* taken = member(document, "photoTakenTime");
  const Json* timestamp = taken ? member(*taken, "timestamp") : nullptr;
  if (!timestamp) return std::nullopt;
  if (timestamp->is_string()) return secondsFromText(timestamp->get_ref<const std::string&>());
  if (timestamp->is_number()) return secondsFromNumber(*timestamp);
  return std::nullopt;
}

std::optional<double> finiteNumber(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value || !value->is_number()) return std::nullopt;
  const auto number = value->get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<TakeoutPlace> placeOf(const Json& document, const char* key) {
  const Json* geo = member(document, key);
  if (!geo) return std::nullopt;
  const std::optional<double> latitude = finiteNumber(*geo, "latitude");
  const std::optional<double> longitude = finiteNumber(*geo, "longitude");
  if (!latitude || !longitude) return std::nullopt;
  if (*latitude == 0 && *longitude == 0) return std::nullopt;
  if (std::abs(*latitude) > 90 || std::abs(*longitude) > 180) return std::nullopt;
  return TakeoutPlace{*latitude, *longitude, finiteNumber(*geo, "altitude").value_or(0)};
}

}  // namespace

std::optional<TakeoutMetadata> parseTakeoutJson(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxTakeoutJsonBytes || !withinDepth(bytes)) return std::nullopt;
  const Json document =
      Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return std::nullopt;

  TakeoutMetadata metadata;
  metadata.takenSeconds = takenSeconds(document);
  if (const Json* title = member(document, "title"); title && title->is_string()) {
    metadata.title = title->get<std::string>();
  }
  metadata.place = placeOf(document, "geoData");
  if (!metadata.place) metadata.place = placeOf(document, "geoDataExif");
  return metadata;
}

}  // namespace tavik::media
