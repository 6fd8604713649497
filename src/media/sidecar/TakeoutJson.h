// The JSON file a Google Photos export (Takeout) writes beside each photo and video. The media
// file itself carries the date of the download; the capture time is in this file:
//
//   {
//     "title": "IMG_3397.JPG",
//     "creationTime":   { "timestamp": "1258549448", "formatted": "18 Nov 2009, 13:04:08 UTC" },
//     "photoTakenTime": { "timestamp": "1258375918", "formatted": "16 Nov 2009, 12:51:58 UTC" },
//     "geoData":     { "latitude": 30.6578, "longitude": 104.0739, "altitude": 0.0, ... },
//     "geoDataExif": { "latitude": 30.6578, "longitude": 104.0738, "altitude": 486.2, ... },
//     ...
//   }
//
// Read here: photoTakenTime.timestamp, the capture instant in whole seconds since 1970-01-01
// UTC, written as a string of digits (a JSON number is taken too); the title; the place. Not
// read: creationTime (the time of the upload, not of the capture) and every "formatted" text
// (written in the account's language, so it cannot be read reliably).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavik::media {

// Callers read at most this many bytes of a sidecar; a longer input is no sidecar (real ones
// hold about a kilobyte).
inline constexpr std::size_t kMaxTakeoutJsonBytes = 1024 * 1024;
// Deepest nesting of arrays and objects read; a sidecar nests three levels deep.
inline constexpr std::size_t kMaxTakeoutJsonDepth = 32;
// The last capture instant taken: 9999-12-31 23:59:59 UTC.
inline constexpr std::int64_t kLastTakeoutSecond = 253'402'300'799;

struct TakeoutPlace {
  double latitude = 0;   // degrees, -90 .. 90, north positive
  double longitude = 0;  // degrees, -180 .. 180, east positive
  double altitude = 0;   // metres above sea level; 0 when the file gives none

  friend bool operator==(const TakeoutPlace&, const TakeoutPlace&) = default;
};

struct TakeoutMetadata {
  // The capture instant, whole seconds since 1970-01-01 00:00:00 UTC, 0 .. kLastTakeoutSecond.
  // Nullopt when photoTakenTime or its timestamp is missing, is not a string of digits or a
  // whole JSON number, or lies outside that range.
  std::optional<std::int64_t> takenSeconds;
  // The media file's name as it was uploaded (UTF-8); empty when the file holds none.
  std::string title;
  // Where the photo was taken: geoData (the place the account shows, which its owner may have
  // set), else geoDataExif (the place the photo's own data gave). A place at latitude 0 and
  // longitude 0 is the export's way of saying it has none; a place outside the ranges above or
  // without latitude or longitude is none too.
  std::optional<TakeoutPlace> place;

  friend bool operator==(const TakeoutMetadata&, const TakeoutMetadata&) = default;
};

// Reads a sidecar. Nullopt when `bytes` is not JSON (UTF-8, an optional byte-order mark; a number
// beyond the range of a double counts as no JSON), is longer than kMaxTakeoutJsonBytes or nests
// deeper than kMaxTakeoutJsonDepth. Any JSON document within those limits gives a metadata, with
// whatever of the above it holds (none for an array or a number). No exception leaves it, whatever
// the input (short of memory running out).
std::optional<TakeoutMetadata> parseTakeoutJson(std::span<const std::uint8_t> bytes);

}  // namespace tavik::media
