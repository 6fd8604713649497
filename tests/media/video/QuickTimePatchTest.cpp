// Changing a video's dates patches exactly the fields that hold them, in place and at their
// length: header counts in their width, date texts in their own shape and zone. An instant a field
// cannot hold refuses the whole change, so a file never ends up with half of its dates moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuickTimeFixture.h"
#include "media/video/QuickTimePatches.h"
#include "media/video/QuickTimeReader.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::media {
namespace {

using namespace tavik::testing;

constexpr std::uint64_t kCreated = 3'646'801'557;  // 2019-07-24 08:25:57 UTC
constexpr std::uint64_t kModified = 3'646'801'558;
// 2020-01-01 00:30:00.987654321 UTC, and its count since 1904.
constexpr platform::TimeStamp kNewYear{1'577'838'600, 987'654'321};
constexpr std::uint64_t kNewYear1904 = 3'660'683'400;
constexpr std::int32_t kOneHourEast = 3'600;
const std::string kDay = "\251day";
const std::string kPath = "/v/movie.mov";

// The movie of most tests: headers of both versions, Apple's keys, and the creation day as
// user-data text and as item.
Bytes richMovie() {
  return join({
      fileType(),
      mediaData(),
      movie({headerBox("mvhd", 0, kCreated, kModified),
             track(headerBox("tkhd", 1, kCreated, kModified),
                   headerBox("mdhd", 0, kCreated, kModified)),
             appleMeta({{"com.apple.quicktime.make", "Apple"},
                        {"com.apple.quicktime.creationdate", "2019-07-24T11:25:40+0300"}}),
             box("udta", join({userDataText(kDay, "2019-07-24T11:25:40+03:00"),
                               itemListMeta({{kDay, "2019-07-24"}})}))}),
  });
}

struct ExpectedPatch {
  std::size_t offset;
  Bytes expected;
  Bytes replacement;
};

void expectPatches(const std::vector<platform::BytePatch>& patches,
                   const std::vector<ExpectedPatch>& expected) {
  ASSERT_EQ(patches.size(), expected.size());
  for (std::size_t i = 0; i < patches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(patches[i].offset, expected[i].offset);
    EXPECT_EQ(patches[i].expected, expected[i].expected);
    EXPECT_EQ(patches[i].replacement, expected[i].replacement);
  }
}

// The file as the patches leave it, made by hand.
Bytes patched(Bytes file, const std::vector<platform::BytePatch>& patches) {
  for (const platform::BytePatch& p : patches) {
    std::copy(p.replacement.begin(), p.replacement.end(),
              file.begin() + static_cast<std::ptrdiff_t>(p.offset));
  }
  return file;
}

TEST(QuickTimePatchTest, SettingTheCreationTimeRewritesEveryCreationFieldAndNothingElse) {
  const Bytes file = richMovie();
  platform::MemoryFileSystem fs;
  fs.addFile(kPath, file);
  const QuickTimeDates before = readQuickTimeDates(fs, kPath);
  ASSERT_EQ(before.status, QuickTimeStatus::Ok);

  const QuickTimePatchPlan plan = planQuickTimeCreationTime(before, kNewYear, kOneHourEast);
  ASSERT_EQ(plan.status, QuickTimePlanStatus::Ok);
  EXPECT_TRUE(plan.leftTexts.empty());
  expectPatches(plan.patches,
                {
                    {boxAt(file, "mvhd") + 12, u32(kCreated), u32(kNewYear1904)},
                    {boxAt(file, "tkhd") + 12, u64(kCreated), u64(kNewYear1904)},
                    {boxAt(file, "mdhd") + 12, u32(kCreated), u32(kNewYear1904)},
                    {find(file, "2019-07-24T11:25:40+0300"), text("2019-07-24T11:25:40+0300"),
                     text("2020-01-01T03:30:00+0300")},
                    {find(file, "2019-07-24T11:25:40+03:00"), text("2019-07-24T11:25:40+03:00"),
                     text("2020-01-01T03:30:00+03:00")},
                    {boxAt(file, "data", 2) + 16, text("2019-07-24"), text("2020-01-01")},
                });

  ASSERT_TRUE(fs.patchFile(kPath, plan.patches));
  EXPECT_EQ(fs.content(kPath), patched(file, plan.patches));
  const QuickTimeDates after = readQuickTimeDates(fs, kPath);
  ASSERT_EQ(after.status, QuickTimeStatus::Ok);
  for (const QuickTimeHeaderTime& t : after.headerTimes) {
    SCOPED_TRACE(t.name());
    EXPECT_EQ(t.seconds, t.kind == QuickTimeTimeKind::Creation ? kNewYear1904 : kModified);
  }
  EXPECT_EQ(after.appleCreationDate(), (QuickTimeZonedTime{{kNewYear.seconds, 0}, 10'800}));
  EXPECT_EQ(after.texts[0].text, "Apple");
}

TEST(QuickTimePatchTest, SettingTheModificationTimeRewritesTheHeadersModificationFieldsOnly) {
  const Bytes file = richMovie();
  const QuickTimePatchPlan plan = planQuickTimeModificationTime(
      [&] {
        platform::MemoryFileSystem fs;
        fs.addFile(kPath, file);
        return readQuickTimeDates(fs, kPath);
      }(),
      kNewYear);
  ASSERT_EQ(plan.status, QuickTimePlanStatus::Ok);
  expectPatches(plan.patches, {
                                  {boxAt(file, "mvhd") + 16, u32(kModified), u32(kNewYear1904)},
                                  {boxAt(file, "tkhd") + 20, u64(kModified), u64(kNewYear1904)},
                                  {boxAt(file, "mdhd") + 16, u32(kModified), u32(kNewYear1904)},
                              });
}

struct DayCase {
  const char* text;
  std::int32_t zonelessOffset;
  const char* rewritten;  // null: left as it is
};

TEST(QuickTimePatchTest, TheCreationDayIsRewrittenInItsOwnShapeOrLeftAndReported) {
  const DayCase cases[] = {
      {"2019-07-24T11:25:40+0300", kOneHourEast, "2020-01-01T03:30:00+0300"},
      {"2019-07-24T11:25:40+03:00", kOneHourEast, "2020-01-01T03:30:00+03:00"},
      {"2019-07-24T08:25:40Z", kOneHourEast, "2020-01-01T00:30:00Z"},
      {"2019-07-24T11:25:40.5-0230", kOneHourEast, "2019-12-31T22:00:00.9-0230"},
      {"2019-07-24 11:25:40", kOneHourEast, "2020-01-01 01:30:00"},
      {"2019-07-24", kOneHourEast, "2020-01-01"},
      {"2019-07-24", -kOneHourEast, "2019-12-31"},
      {"2019", 0, "2020"},
      {"2019", -kOneHourEast, "2019"},
      {"summer 2019", 0, nullptr},
      {"24.07.2019", 0, nullptr},
      {"2019-07-24T11:25", 0, nullptr},
      {"", 0, nullptr},
  };
  for (const DayCase& c : cases) {
    SCOPED_TRACE(c.text);
    const Bytes file = smallMovie(kCreated, kModified, {box("udta", userDataText(kDay, c.text))});
    platform::MemoryFileSystem fs;
    fs.addFile(kPath, file);
    const QuickTimePatchPlan plan =
        planQuickTimeCreationTime(readQuickTimeDates(fs, kPath), kNewYear, c.zonelessOffset);
    ASSERT_EQ(plan.status, QuickTimePlanStatus::Ok);
    ASSERT_TRUE(fs.patchFile(kPath, plan.patches));
    const QuickTimeDates after = readQuickTimeDates(fs, kPath);
    ASSERT_EQ(after.texts.size(), 1u);
    if (c.rewritten == nullptr) {
      ASSERT_EQ(plan.leftTexts.size(), 1u);
      EXPECT_EQ(plan.leftTexts[0].text, c.text);
      EXPECT_EQ(plan.leftTexts[0].name(), "Creation day text");
      EXPECT_EQ(after.texts[0].text, c.text);
    } else {
      EXPECT_TRUE(plan.leftTexts.empty());
      EXPECT_EQ(after.texts[0].text, c.rewritten);
    }
    // Three header creation times, and the text when it changed.
    const bool textChanged = c.rewritten != nullptr && std::string(c.rewritten) != c.text;
    EXPECT_EQ(plan.patches.size(), textChanged ? 4u : 3u);
  }
}

TEST(QuickTimePatchTest, AShiftMovesEveryFieldOnItsOwnClockAndLeavesFieldsWithoutDate) {
  const Bytes file = join({
      fileType(),
      movie({headerBox("mvhd", 0, kCreated, kModified),
             track(headerBox("tkhd", 0, 0, 0), headerBox("mdhd", 1, kCreated, kModified)),
             appleMeta({{"com.apple.quicktime.creationdate", "2019-07-24T11:25:40+0300"}}),
             box("udta", join({userDataText(kDay, "2019-07-24 23:30:00.5"),
                               itemListMeta({{kDay, "2019-07-24"}})}))}),
  });
  platform::MemoryFileSystem fs;
  fs.addFile(kPath, file);
  const QuickTimeDates dates = readQuickTimeDates(fs, kPath);
  // An hour and a half second on, the date taken staying on its day.
  const DateShift shift{3'600'500, {2019, 7, 24}, {2019, 7, 24}};

  const QuickTimePatchPlan creation = shiftQuickTimeCreationTime(dates, shift);
  ASSERT_EQ(creation.status, QuickTimePlanStatus::Ok);
  expectPatches(creation.patches,
                {
                    {boxAt(file, "mvhd") + 12, u32(kCreated), u32(kCreated + 3600)},
                    {boxAt(file, "mdhd") + 12, u64(kCreated), u64(kCreated + 3600)},
                    {find(file, "2019-07-24T11:25:40+0300"), text("2019-07-24T11:25:40+0300"),
                     text("2019-07-24T12:25:40+0300")},
                    {find(file, "2019-07-24 23:30:00.5"), text("2019-07-24 23:30:00.5"),
                     text("2019-07-25 00:30:01.0")},
                });
  const QuickTimePatchPlan modification = shiftQuickTimeModificationTime(dates, shift);
  ASSERT_EQ(modification.status, QuickTimePlanStatus::Ok);
  expectPatches(modification.patches,
                {
                    {boxAt(file, "mvhd") + 16, u32(kModified), u32(kModified + 3600)},
                    {boxAt(file, "mdhd") + 20, u64(kModified), u64(kModified + 3600)},
                });

  // A date that moved a day moves the date alone with it; one a field cannot hold is refused.
  const QuickTimePatchPlan nextDay =
      shiftQuickTimeCreationTime(dates, {86'400'000, {2019, 7, 24}, {2019, 7, 25}});
  ASSERT_EQ(nextDay.status, QuickTimePlanStatus::Ok);
  EXPECT_EQ(nextDay.patches.back().replacement, text("2019-07-25"));
  EXPECT_EQ(
      shiftQuickTimeCreationTime(dates, {-(std::int64_t{kCreated} + 1) * 1000, {}, {}}).status,
      QuickTimePlanStatus::BeforeEpoch);
  EXPECT_EQ(shiftQuickTimeModificationTime(dates, {std::int64_t{1} << 45, {}, {}}).status,
            QuickTimePlanStatus::BeyondVersion0Range);
}

struct RefusalCase {
  const char* what;
  Bytes file;
  platform::TimeStamp instant;
  QuickTimePlanStatus creation;
  QuickTimePlanStatus modification;
};

Bytes version1Movie(std::initializer_list<Bytes> extra) {
  Bytes moov = join({headerBox("mvhd", 1, kCreated, kModified),
                     track(headerBox("tkhd", 1, kCreated, kModified),
                           headerBox("mdhd", 1, kCreated, kModified))});
  for (const Bytes& e : extra) moov.insert(moov.end(), e.begin(), e.end());
  return join({fileType("mp42"), box("moov", moov)});
}

TEST(QuickTimePatchTest, AnInstantOneFieldCannotHoldRefusesTheWholePlan) {
  using S = QuickTimePlanStatus;
  const Bytes appleKey = appleMeta({{"com.apple.quicktime.creationdate", "2019-07-24T11:25:40Z"}});
  const platform::TimeStamp before1904{-2'082'844'801, 0};
  const platform::TimeStamp after2040{2'212'122'496, 0};
  const platform::TimeStamp year10000{253'402'300'800, 0};
  const RefusalCase cases[] = {
      {"before 1904", smallMovie(kCreated, kModified), before1904, S::BeforeEpoch, S::BeforeEpoch},
      {"before 1904, version-1 fields", version1Movie({}), before1904, S::BeforeEpoch,
       S::BeforeEpoch},
      {"after 2040 in a version-0 field", smallMovie(kCreated, kModified), after2040,
       S::BeyondVersion0Range, S::BeyondVersion0Range},
      {"after 2040 in one version-0 field among version-1 ones",
       join({fileType(), movie({headerBox("mvhd", 1, kCreated, kModified),
                                track(headerBox("tkhd", 1, kCreated, kModified),
                                      headerBox("mdhd", 0, kCreated, kModified))})}),
       after2040, S::BeyondVersion0Range, S::BeyondVersion0Range},
      {"after 2040, version-1 fields only", version1Movie({appleKey}), after2040, S::Ok, S::Ok},
      {"year 10000 in a date text", version1Movie({appleKey}), year10000, S::BeyondYear9999, S::Ok},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    platform::MemoryFileSystem fs;
    fs.addFile(kPath, c.file);
    const QuickTimeDates dates = readQuickTimeDates(fs, kPath);
    ASSERT_EQ(dates.status, QuickTimeStatus::Ok);
    const QuickTimePatchPlan creation = planQuickTimeCreationTime(dates, c.instant, 0);
    const QuickTimePatchPlan modification = planQuickTimeModificationTime(dates, c.instant);
    EXPECT_EQ(creation.status, c.creation);
    EXPECT_EQ(modification.status, c.modification);
    for (const QuickTimePatchPlan* plan : {&creation, &modification}) {
      if (plan->status == S::Ok) {
        EXPECT_FALSE(plan->patches.empty());
        ASSERT_TRUE(fs.patchFile(kPath, plan->patches));
      } else {
        EXPECT_TRUE(plan->patches.empty());
        EXPECT_TRUE(plan->leftTexts.empty());
      }
    }
    EXPECT_EQ(fs.content(kPath).size(), c.file.size());
  }
}

TEST(QuickTimePatchTest, AfterVersion0RangeVersion1FieldsTakeTheWholeCount) {
  const Bytes file = version1Movie({});
  platform::MemoryFileSystem fs;
  fs.addFile(kPath, file);
  const platform::TimeStamp year2100{4'102'444'800, 0};
  const QuickTimePatchPlan plan =
      planQuickTimeCreationTime(readQuickTimeDates(fs, kPath), year2100, 0);
  ASSERT_EQ(plan.status, QuickTimePlanStatus::Ok);
  ASSERT_EQ(plan.patches.size(), 3u);
  EXPECT_EQ(plan.patches[0].replacement, u64(4'102'444'800ull + 2'082'844'800ull));
  ASSERT_TRUE(fs.patchFile(kPath, plan.patches));
  EXPECT_EQ(readQuickTimeDates(fs, kPath).movieCreationTime(), year2100);
}

TEST(QuickTimePatchTest, FieldsThatAlreadyHoldTheInstantGetNoPatch) {
  const Bytes file =
      smallMovie(kCreated, kModified,
                 {appleMeta({{"com.apple.quicktime.creationdate", "2019-07-24T11:25:57+0300"}}),
                  box("udta", userDataText(kDay, "2019-07-24"))});
  platform::MemoryFileSystem fs;
  fs.addFile(kPath, file);
  const QuickTimeDates dates = readQuickTimeDates(fs, kPath);
  // The stored instant, with a fraction no field shows.
  const platform::TimeStamp same{1'563'956'757, 500'000'000};
  const QuickTimePatchPlan creation = planQuickTimeCreationTime(dates, same, 3 * 3'600);
  EXPECT_EQ(creation.status, QuickTimePlanStatus::Ok);
  EXPECT_TRUE(creation.patches.empty());
  EXPECT_TRUE(planQuickTimeModificationTime(dates, {1'563'956'758, 0}).patches.empty());
}

TEST(QuickTimePatchTest, AFileThatWasNotReadHasNothingToPlan) {
  QuickTimeDates unread;
  unread.status = QuickTimeStatus::BadBoxSize;
  EXPECT_EQ(planQuickTimeCreationTime(unread, kNewYear, 0).status, QuickTimePlanStatus::NotRead);
  EXPECT_EQ(planQuickTimeModificationTime(unread, kNewYear).status, QuickTimePlanStatus::NotRead);
}

}  // namespace
}  // namespace tavik::media
