// The instant of a photo's GPS fix, read through the media front from its GPS directory.
#include <gtest/gtest.h>

#include "JpegFixture.h"
#include "media/MediaDates.h"
#include "media/tiff/Tags.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using testing::Bytes;
using testing::TiffBuilder;

constexpr std::uint16_t kFormatRationalCode = 5;

struct Stamps {
  std::optional<std::string> date;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> time;  // empty: no time stamp
  bool inMainDirectory = false;  // the stamps' tag numbers outside the GPS directory
};

Bytes photoWith(const Stamps& stamps, bool bigEndian) {
  TiffBuilder tiff(bigEndian);
  const int main = tiff.addDirectory();
  tiff.ascii(main, kTagDateTime, "2005:07:15 14:03:09");
  const int gps = stamps.inMainDirectory ? main : tiff.addDirectory();
  if (!stamps.inMainDirectory) tiff.pointer(main, kTagGpsInfo, gps);
  if (stamps.date) tiff.ascii(gps, kTagGpsDateStamp, *stamps.date);
  if (!stamps.time.empty()) {
    Bytes value;
    for (const auto& [numerator, denominator] : stamps.time) {
      const Bytes pair = tiff.rationals({{numerator, denominator}});
      value.insert(value.end(), pair.begin(), pair.end());
    }
    tiff.add(gps, {kTagGpsTimeStamp, kFormatRationalCode,
                   static_cast<std::uint32_t>(stamps.time.size()), value});
  }
  return testing::jpegFile({testing::exifApp1(tiff.build())});
}

TEST(GpsTime, StampsNameAnInstantInUtc) {
  struct Case {
    const char* what;
    Stamps stamps;
    std::optional<platform::TimeStamp> expected;
  };
  const Case cases[] = {
      {"whole seconds", {"2011:05:06", {{7, 1}, {59, 1}, {48, 1}}}, {{1304668788, 0}}},
      {"a fraction of a second",
       {"2011:05:06", {{7, 1}, {59, 1}, {4825, 100}}},
       {{1304668788, 250'000'000}}},
      {"minutes with a fraction", {"2011:05:06", {{7, 1}, {595, 10}, {0, 1}}}, {{1304668770, 0}}},
      {"dashes in the date", {"2011-05-06", {{0, 1}, {0, 1}, {0, 1}}}, {{1304640000, 0}}},
      {"no date stamp", {std::nullopt, {{7, 1}, {59, 1}, {48, 1}}}, std::nullopt},
      {"no time stamp", {"2011:05:06", {}}, std::nullopt},
      {"a zero denominator", {"2011:05:06", {{7, 0}, {59, 1}, {48, 1}}}, std::nullopt},
      {"hour 24", {"2011:05:06", {{24, 1}, {0, 1}, {0, 1}}}, std::nullopt},
      {"a day that does not exist", {"2011:02:30", {{7, 1}, {0, 1}, {0, 1}}}, std::nullopt},
      {"a blank date", {"    :  :  ", {{7, 1}, {0, 1}, {0, 1}}}, std::nullopt},
      {"two rationals", {"2011:05:06", {{7, 1}, {59, 1}}}, std::nullopt},
      {"the tags outside the GPS directory",
       {"2011:05:06", {{7, 1}, {59, 1}, {48, 1}}, true},
       std::nullopt},
  };
  for (const bool bigEndian : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (bigEndian ? ", big-endian" : ", little-endian"));
      platform::MemoryFileSystem fs;
      fs.addFile("/p.jpg", photoWith(c.stamps, bigEndian));
      MediaDates file(fs);
      EXPECT_TRUE(file.read("/p.jpg", {}).ok());
      const auto instant = file.gpsTime();
      ASSERT_EQ(instant.has_value(), c.expected.has_value());
      if (instant) {
        EXPECT_EQ(instant->seconds, c.expected->seconds);
        EXPECT_EQ(instant->nanoseconds, c.expected->nanoseconds);
      }
    }
  }
}

}  // namespace
}  // namespace tavik::media
