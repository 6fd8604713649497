// The sidecars of a photo export: the capture instant, the title and the place a user's photos
// get from them, and inputs that are no sidecar (broken, too deep, too large) refused whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "media/sidecar/TakeoutJson.h"

namespace tavik::media {

// Failures show what a sidecar gave, as a user reads it.
void PrintTo(const TakeoutMetadata& m, std::ostream* out) {
  *out << "taken ";
  if (m.takenSeconds) {
    *out << *m.takenSeconds;
  } else {
    *out << "none";
  }
  *out << ", title \"" << m.title << "\", place ";
  if (m.place) {
    *out << m.place->latitude << ' ' << m.place->longitude << ' ' << m.place->altitude;
  } else {
    *out << "none";
  }
}

namespace {

std::optional<TakeoutMetadata> parse(std::string_view text) {
  return parseTakeoutJson(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TakeoutMetadata taken(std::int64_t seconds, std::string title = "") {
  return {seconds, std::move(title), std::nullopt};
}
TakeoutMetadata noInstant(std::string title = "") {
  return {std::nullopt, std::move(title), std::nullopt};
}

// A sidecar as recent exports write it, in English.
const char* const kRealSidecar = R"({
  "title": "IMG_3397.JPG",
  "description": "",
  "imageViews": "2973",
  "creationTime": {
    "timestamp": "1258549448",
    "formatted": "18 Nov 2009, 13:04:08 UTC"
  },
  "photoTakenTime": {
    "timestamp": "1258375918",
    "formatted": "16 Nov 2009, 12:51:58 UTC"
  },
  "geoData": {
    "latitude": 30.657819000000003,
    "longitude": 104.0739,
    "altitude": 0.0,
    "latitudeSpan": 0.0,
    "longitudeSpan": 0.0
  },
  "geoDataExif": {
    "latitude": 30.6578197,
    "longitude": 104.0738983,
    "altitude": 486.2175925925926,
    "latitudeSpan": 0.0,
    "longitudeSpan": 0.0
  },
  "url": "https://photos.google.com/photo/AF1QipN",
  "googlePhotosOrigin": {
    "mobileUpload": {
      "deviceType": "IOS_PHONE"
    }
  }
})";

std::string timestamp(std::string_view value) {
  return R"({"title": "a.jpg", "photoTakenTime": {"timestamp": )" + std::string(value) + "}}";
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(TakeoutJson, SidecarsGiveTheCaptureInstantTitleAndPlace) {
  struct Case {
    const char* label;
    std::string json;
    std::optional<TakeoutMetadata> expected;
  };
  const Case cases[] = {
      {"a real sidecar: the capture time, not the upload time; geoData's place", kRealSidecar,
       TakeoutMetadata{1'258'375'918, "IMG_3397.JPG",
                       TakeoutPlace{30.657819000000003, 104.0739, 0}}},
      {"timestamp as a string", timestamp(R"("1581270440")"), taken(1'581'270'440, "a.jpg")},
      {"timestamp as a number", timestamp("1581270440"), taken(1'581'270'440, "a.jpg")},
      {"timestamp as a whole number written with a fraction", timestamp("1581270440.0"),
       taken(1'581'270'440, "a.jpg")},
      {"the first instant", timestamp(R"("0")"), taken(0, "a.jpg")},
      {"the last instant of year 9999", timestamp(R"("253402300799")"),
       taken(253'402'300'799, "a.jpg")},
      {"year 10000", timestamp(R"("253402300800")"), noInstant("a.jpg")},
      {"before 1970", timestamp("-1"), noInstant("a.jpg")},
      {"before 1970 as a string", timestamp(R"("-1")"), noInstant("a.jpg")},
      {"a fraction of a second", timestamp(R"("1581270440.5")"), noInstant("a.jpg")},
      {"a fraction as a number", timestamp("1581270440.5"), noInstant("a.jpg")},
      {"white space in the digits", timestamp(R"(" 1581270440")"), noInstant("a.jpg")},
      {"an empty string", timestamp(R"("")"), noInstant("a.jpg")},
      {"digits beyond any instant", timestamp(R"("99999999999999999999999999")"),
       noInstant("a.jpg")},
      {"a number beyond 64 bits", timestamp("18446744073709551616"), noInstant("a.jpg")},
      {"a number near the double's limit", timestamp("1e300"), noInstant("a.jpg")},
      {"timestamp of another type", timestamp(R"({"seconds": 1})"), noInstant("a.jpg")},
      {"the localised text alone is never read",
       R"({"title": "b.jpg",
           "creationTime": {"timestamp": "1600000000", "formatted": "13.09.2020, 12:26:40 UTC"},
           "photoTakenTime": {"formatted": "16.11.2009, 12:51:58 UTC"}})",
       noInstant("b.jpg")},
      {"no photoTakenTime: the upload time is not taken instead",
       R"({"title": "c.jpg", "creationTime": {"timestamp": "1600000000"}})", noInstant("c.jpg")},
      {"photoTakenTime of another type", R"({"photoTakenTime": "1600000000"})", noInstant()},
      {"a title of another type", R"({"title": 5, "photoTakenTime": {"timestamp": "5"}})",
       taken(5)},
      {"a non-ASCII title", R"({"title": "Fr\u00fchst\u00fcck \ud83d\ude00.jpg"})",
       noInstant("Frühstück 😀.jpg")},
      {"geoData of zeros: geoDataExif's place",
       R"({"geoData": {"latitude": 0.0, "longitude": 0.0, "altitude": 0.0},
           "geoDataExif": {"latitude": -33.85, "longitude": 151.2, "altitude": 12}})",
       TakeoutMetadata{std::nullopt, "", TakeoutPlace{-33.85, 151.2, 12}}},
      {"both places zeros", R"({"geoData": {"latitude": 0.0, "longitude": 0.0, "altitude": 0.0},
           "geoDataExif": {"latitude": 0, "longitude": 0, "altitude": 0}})",
       noInstant()},
      {"a place without altitude", R"({"geoData": {"latitude": 48.1, "longitude": 11.5}})",
       TakeoutMetadata{std::nullopt, "", TakeoutPlace{48.1, 11.5, 0}}},
      {"a latitude beyond the pole", R"({"geoData": {"latitude": 91, "longitude": 11.5}})",
       noInstant()},
      {"a place without longitude", R"({"geoData": {"latitude": 48.1}})", noInstant()},
      {"a place as text", R"({"geoData": {"latitude": "48.1", "longitude": "11.5"}})", noInstant()},
      {"JSON of another shape", "[1, 2, 3]", noInstant()},
      {"an album's data", R"({"title": "Summer 2019", "description": "", "access": "protected"})",
       noInstant("Summer 2019")},
      {"a byte-order mark before the text", "\xEF\xBB\xBF" + timestamp("7"), taken(7, "a.jpg")},
      {"32 levels of nesting", nested(32), noInstant()},
      {"33 levels of nesting", nested(33), std::nullopt},
      {"a million levels of nesting", nested(1'000'000), std::nullopt},
      {"a million levels left open", std::string(1'000'000, '['), std::nullopt},
      {"brackets inside strings do not nest",
       R"({"title": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})",
       noInstant("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[")},
      {"a number beyond the double's range", timestamp("1e400"), std::nullopt},
      {"cut short", std::string(kRealSidecar).substr(0, 200), std::nullopt},
      {"comments", "// taken\n" + timestamp("7"), std::nullopt},
      {"invalid UTF-8 in a string", "{\"title\": \"\xFF.jpg\"}", std::nullopt},
      {"a photo, not JSON",
       std::string("\xFF\xD8\xFF\xE1\x00\x10"
                   "Exif",
                   10),
       std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(parse(c.json), c.expected);
  }
}

TEST(TakeoutJson, InputBeyondTheSizeLimitIsNoSidecar) {
  std::string json = timestamp("7");
  json.resize(kMaxTakeoutJsonBytes, ' ');
  EXPECT_EQ(parse(json), taken(7, "a.jpg"));
  json.push_back(' ');
  EXPECT_EQ(parse(json), std::nullopt);
}

}  // namespace
}  // namespace tavik::media
