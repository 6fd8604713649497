// A video's copies of its dates (Apple's key, the creation day text, the XMP packets in the user
// data and in a uuid box) follow a change of its header times: a shift moves each by the same
// amount on its own clock in every zone, a typed date puts one instant into each. Whole files are
// compared: nothing but the dates changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MemoryTree.h"
#include "QuickTimeFixture.h"
#include "engine/SetDates.h"
#include "engine/SingleItem.h"
#include "media/video/QuickTimeReader.h"
#include "support/ScopedTimeZone.h"

namespace tavik::engine {
namespace {

using ::tavik::testing::Bytes;
using testing::at;

constexpr std::uint64_t kCreated = 3'646'801'557;  // 2019-07-24 08:25:57 UTC
constexpr std::uint64_t kModified = kCreated + 1;
const std::string kDay = "\251day";

// A zone, and the instant of 2001-02-03 04:05:06 there.
struct Zone {
  const char* name;
  const char* tz;
  std::uint64_t count;    // seconds since 1904
  const char* utc;        // as XMP writes it in UTC
  const char* plusThree;  // the clock three hours east of UTC
};

void PrintTo(const Zone& zone, std::ostream* out) { *out << zone.name; }

const Zone kZones[] = {
    {"Berlin", "Europe/Berlin", 3'064'014'306, "2001-02-03T03:05:06Z", "2001-02-03T06:05:06"},
    {"LosAngeles", "America/Los_Angeles", 3'064'046'706, "2001-02-03T12:05:06Z",
     "2001-02-03T15:05:06"},
    {"Tokyo", "Asia/Tokyo", 3'063'985'506, "2001-02-02T19:05:06Z", "2001-02-02T22:05:06"},
};

struct MovieDates {
  std::uint64_t created = 0, modified = 0;
  std::string appleKey, day;
  // The packet in the user data, with the date taken, the date alone, the creation and the
  // modification date; the one in the uuid box with a creation date with a fraction and a
  // modification date without zone.
  std::string taken, takenDay, created8601, modified8601;
  std::string uuidCreated, uuidModified;
};

// Bytes compared as text, so that a failure shows the texts that differ.
std::string textOf(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

Bytes movieFile(const MovieDates& d) {
  using namespace ::tavik::testing;
  const std::string userDataPacket =
      xmpPacket("exif:DateTimeOriginal='" + d.taken + "' photoshop:DateCreated='" + d.takenDay +
                "' xmp:CreateDate='" + d.created8601 + "' xmp:ModifyDate='" + d.modified8601 + "'");
  const std::string uuidPacket =
      xmpPacket("xmp:CreateDate='" + d.uuidCreated + "' xmp:ModifyDate='" + d.uuidModified + "'");
  return join({fileType(), mediaData(),
               movie({headerBox("mvhd", 0, d.created, d.modified),
                      track(headerBox("tkhd", 1, d.created, d.modified),
                            headerBox("mdhd", 0, d.created, d.modified)),
                      appleMeta({{"com.apple.quicktime.creationdate", d.appleKey}}),
                      box("udta", join({userDataText(kDay, d.day), xmpUserData(userDataPacket)}))}),
               xmpUuid(uuidPacket)});
}

const MovieDates kMovie = {kCreated,
                           kModified,
                           "2019-07-24T11:25:40+0300",
                           "2019-07-24 11:25:40",
                           "2019-07-24T11:25:40+03:00",
                           "2019-07-24",
                           "2019-07-24T08:25:57Z",
                           "2019-07-24T08:25:58Z",
                           "2019-07-24T11:25:57.000+03:00",
                           "2019:07:24 11:25:58"};

class VideoCopies : public testing::MemoryTree {
 protected:
  // The date taken and the modification date.
  VideoCopies() { targets({false, false, false, true, true, false}); }

  void type(const std::string& path, DateTimeValue value) {
    engine.options.OptSource_EachTarget = false;
    engine.options.OptSource_Modified = true;
    ASSERT_TRUE(SaveFileDate(engine, path, RunScope::OwnRun, value));
  }
};

class VideoCopiesInZones : public VideoCopies, public ::testing::WithParamInterface<Zone> {
 protected:
  ::tavik::testing::ScopedTimeZone m_zone{GetParam().tz};
};

TEST_P(VideoCopiesInZones, EveryCopyFollowsAShiftAndATypedDate) {
  fs.addFile("/v/a.mov", movieFile(kMovie), times(at(2020, 1, 1)));
  fs.addFile("/v/b.mov", movieFile(kMovie), times(at(2020, 1, 1)));

  shift("/v/a.mov", {0, 0, 1, 0, 0});
  EXPECT_EQ(textOf(fs.content("/v/a.mov")),
            textOf(movieFile({kCreated + 3600, kModified + 3600, "2019-07-24T12:25:40+0300",
                              "2019-07-24 12:25:40", "2019-07-24T12:25:40+03:00", "2019-07-24",
                              "2019-07-24T09:25:57Z", "2019-07-24T09:25:58Z",
                              "2019-07-24T12:25:57.000+03:00", "2019:07:24 12:25:58"})));

  type("/v/b.mov", at(2001, 2, 3, 4, 5, 6));
  const Zone& z = GetParam();
  const std::string plusThree = z.plusThree;
  EXPECT_EQ(textOf(fs.content("/v/b.mov")),
            textOf(movieFile({z.count, z.count, plusThree + "+0300", "2001-02-03 04:05:06",
                              plusThree + "+03:00", "2001-02-03", z.utc, z.utc,
                              plusThree + ".000+03:00", "2001:02:03 04:05:06"})));
  EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);
}

INSTANTIATE_TEST_SUITE_P(Zones, VideoCopiesInZones, ::testing::ValuesIn(kZones),
                         [](const auto& p) { return std::string(p.param.name); });

// Cameras that keep local time in the header: read and written as the wall clock, while Apple's
// key, which names its offset, keeps its instant.
TEST_F(VideoCopies, HeaderTimesAreTheWallClockWithTheVideoLocalTimeOption) {
  using namespace ::tavik::testing;
  const auto plainMovie = [](std::uint64_t created) {
    return join({fileType(), mediaData(),
                 movie({headerBox("mvhd", 0, created, created),
                        track(headerBox("tkhd", 1, created, created),
                              headerBox("mdhd", 0, created, created))})});
  };
  ::tavik::testing::ScopedTimeZone berlin("Europe/Berlin");
  fs.addFile("/v/plain.mov", plainMovie(kCreated), times(at(2020, 1, 1)));
  fs.addFile("/v/apple.mov", movieFile(kMovie), times(at(2020, 1, 1)));
  engine.options.OptSource_Modified = false;
  engine.options.OptSource_EXIF_DateTimeOriginal = true;
  struct Case {
    const char* path;
    bool localTime;
    DateTimeValue expected;
  };
  const Case cases[] = {
      {"/v/plain.mov", false, at(2019, 7, 24, 10, 25, 57)},  // 08:25:57 UTC in summer time
      {"/v/plain.mov", true, at(2019, 7, 24, 8, 25, 57)},
      {"/v/apple.mov", true, at(2019, 7, 24, 10, 25, 40)},  // the key's 11:25:40 +03:00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.localTime ? " local" : " UTC"));
    engine.options.OptVideoLocalTime = c.localTime;
    DateTimeValue value = 0;
    ASSERT_TRUE(ReadFileSourceDate(engine, c.path, RunScope::OwnRun, value));
    EXPECT_EQ(value, c.expected);
  }

  engine.options.OptVideoLocalTime = true;
  type("/v/plain.mov", at(2001, 2, 3, 4, 5, 6));
  const std::uint64_t wallAsUtc = 3'064'017'906;  // 2001-02-03 04:05:06 counted as UTC
  EXPECT_EQ(textOf(fs.content("/v/plain.mov")), textOf(plainMovie(wallAsUtc)));
}

Bytes sample(const std::string& name) {
  const char* folder = std::getenv("TAVIK_SAMPLES");
  if (folder == nullptr) return {};
  std::ifstream in(std::filesystem::path(folder) / "media" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string samplePacket(const std::string& created, const std::string& modified,
                         const std::string& taken) {
  return ::tavik::testing::xmpPacket("xmp:CreateDate='" + created + "' xmp:ModifyDate='" +
                                     modified + "' exif:DateTimeOriginal='" + taken + "'");
}

// A byte range of a file.
struct Range {
  std::uint64_t offset = 0, length = 0;
};

TEST_F(VideoCopies, TheXmpPacketAppendedToASampleFollowsAShiftAndATypedDate) {
  struct Case {
    const char* sample;
    bool shifted;  // by an hour; else set to 2001-02-03 04:05:06 in Berlin
    std::string packet;
  };
  const std::uint64_t typed = kZones[0].count;
  const Case cases[] = {
      {"P4_phone-with-gps.mp4", true,
       samplePacket("2019-07-24T09:25:57Z", "2019-07-24T09:25:58Z", "2019-07-24T12:25:40+03:00")},
      {"P5_phone-with-gps.mov", true,
       samplePacket("2019-07-24T09:25:57Z", "2019-07-24T09:25:58Z", "2019-07-24T12:25:40+03:00")},
      {"P4_phone-with-gps.mp4", false,
       samplePacket("2001-02-03T03:05:06Z", "2001-02-03T03:05:06Z", "2001-02-03T06:05:06+03:00")},
      {"P5_phone-with-gps.mov", false,
       samplePacket("2001-02-03T03:05:06Z", "2001-02-03T03:05:06Z", "2001-02-03T06:05:06+03:00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + (c.shifted ? ", shifted" : ", typed date"));
    const Bytes original = sample(c.sample);
    if (original.empty()) GTEST_SKIP() << "sample videos not found (TAVIK_SAMPLES)";
    const Bytes packetBox = ::tavik::testing::xmpUuid(
        samplePacket("2019-07-24T08:25:57Z", "2019-07-24T08:25:58Z", "2019-07-24T11:25:40+03:00"));
    Bytes file = original;
    file.insert(file.end(), packetBox.begin(), packetBox.end());
    const std::string path = "/v/" + std::string(c.sample);
    fs.addFile(path, file, times(at(2020, 1, 1)));
    const media::QuickTimeDates before = media::readQuickTimeDates(fs, path);
    ASSERT_EQ(before.xmpPackets.size(), 1u);

    if (c.shifted) {
      shift(path, {0, 0, 1, 0, 0});
    } else {
      type(path, at(2001, 2, 3, 4, 5, 6));
    }
    EXPECT_EQ(engine.run.counters.ExifWriteErrors, 0);

    const Bytes after = fs.content(path);
    ASSERT_EQ(after.size(), file.size());
    const Bytes expectedBox = ::tavik::testing::xmpUuid(c.packet);
    EXPECT_TRUE(std::equal(expectedBox.begin(), expectedBox.end(),
                           after.end() - static_cast<std::ptrdiff_t>(expectedBox.size())));
    const media::QuickTimeDates dates = media::readQuickTimeDates(fs, path);
    ASSERT_EQ(dates.headerTimes.size(), before.headerTimes.size());
    std::vector<Range> changeable;
    for (std::size_t i = 0; i < dates.headerTimes.size(); ++i) {
      const media::QuickTimeHeaderTime& time = before.headerTimes[i];
      SCOPED_TRACE(time.name());
      EXPECT_EQ(dates.headerTimes[i].seconds, c.shifted ? time.seconds + 3600 : typed);
      changeable.push_back({time.offset, static_cast<std::uint64_t>(time.width)});
    }
    for (const media::QuickTimeText& text : before.texts) {
      changeable.push_back({text.offset, text.text.size()});
    }
    // Only the header times and the key's text changed in the movie itself.
    for (std::size_t i = 0; i < original.size(); ++i) {
      if (original[i] == after[i]) continue;
      EXPECT_TRUE(
          std::any_of(changeable.begin(), changeable.end(),
                      [&](const Range& r) { return i >= r.offset && i - r.offset < r.length; }))
          << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace tavik::engine
