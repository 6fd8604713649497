// The date in a file name: the names phones, cameras, messengers and operating systems write
// give the date (and time) a user reads in them; names without one give none.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/NameDate.h"

namespace tavik::engine {

// Failures show the date as a user reads it.
void PrintTo(const NameDate& d, std::ostream* out) {
  *out << d.year << '-' << d.month << '-' << d.day;
  if (!d.time) return;
  *out << ' ' << d.time->hour << ':' << d.time->minute << ':' << d.time->second;
  if (d.time->millisecond) *out << '.' << *d.time->millisecond;
}

namespace {

NameDate date(int y, int mo, int d) { return {y, mo, d, std::nullopt}; }
NameDate at(int y, int mo, int d, int h, int mi, int s) {
  return {y, mo, d, NameTime{h, mi, s, std::nullopt}};
}
NameDate atMs(int y, int mo, int d, int h, int mi, int s, int ms) {
  return {y, mo, d, NameTime{h, mi, s, ms}};
}
NameDate utcAt(int y, int mo, int d, int h, int mi, int s, std::optional<int> ms = std::nullopt) {
  return {y, mo, d, NameTime{h, mi, s, ms}, true};
}

struct NameCase {
  std::string name;
  std::optional<NameDate> expected;
};

void expectCases(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DateFromName(c.name), c.expected);
  }
}

TEST(NameDate, ReadsTheNamesOfPhonesCamerasMessengersAndScreenshots) {
  expectCases({
      {"IMG_20201231_235959.jpg", at(2020, 12, 31, 23, 59, 59)},
      {"20201231_235959.heic", at(2020, 12, 31, 23, 59, 59)},
      {"PXL_20210102_030405123.jpg", utcAt(2021, 1, 2, 3, 4, 5, 123)},
      {"VID_20200229_120000.mp4", at(2020, 2, 29, 12, 0, 0)},
      {"Screenshot_20190305-101112.png", at(2019, 3, 5, 10, 11, 12)},
      {"Screenshot 2022-07-08 at 13.14.15.png", at(2022, 7, 8, 13, 14, 15)},
      {"2018-09-10 11.12.13.jpg", at(2018, 9, 10, 11, 12, 13)},
      {"WhatsApp Image 2023-01-02 at 14.15.16.jpeg", at(2023, 1, 2, 14, 15, 16)},
      {"signal-2021-06-07-080910.jpg", at(2021, 6, 7, 8, 9, 10)},
      {"IMG-20170405-WA0007.jpg", date(2017, 4, 5)},
      {"20201231235959.jpg", at(2020, 12, 31, 23, 59, 59)},
      {"20201231235959123.jpg", atMs(2020, 12, 31, 23, 59, 59, 123)},
      {"20200101T120000.jpg", at(2020, 1, 1, 12, 0, 0)},
      {"IMG_20201231_23.59.59.jpg", at(2020, 12, 31, 23, 59, 59)},
      {"2020-01-01 12-30-45.mkv", at(2020, 1, 1, 12, 30, 45)},
      {"2020-01-01_12:30:45.png", at(2020, 1, 1, 12, 30, 45)},
  });
}

TEST(NameDate, ReadsLocalisedAndTwelveHourScreenshotNames) {
  expectCases({
      {"Screenshot 2022-07-08 at 1.14.15 PM.png", at(2022, 7, 8, 13, 14, 15)},
      {"Screenshot 2022-07-08 at 12.14.15\xE2\x80\xAF"
       "AM.png",
       at(2022, 7, 8, 0, 14, 15)},
      {"Screenshot 2022-07-08 at 12.14.15 pm.png", at(2022, 7, 8, 12, 14, 15)},
      {"Bildschirmfoto 2022-07-08 um 13.14.15.png", at(2022, 7, 8, 13, 14, 15)},
      {"Captura de pantalla 2022-07-08 a las 13.14.15.png", at(2022, 7, 8, 13, 14, 15)},
      {"Capture d\xE2\x80\x99\xC3\xA9"
       "cran 2022-07-08 \xC3\xA0 13.14.15.png",
       at(2022, 7, 8, 13, 14, 15)},
      // A 12-hour marker on an hour that has none, or a one-digit hour without one: no time.
      {"2018-09-10 13.12.13 PM.jpg", date(2018, 9, 10)},
      {"2018-09-10 1.12.13.jpg", date(2018, 9, 10)},
  });
}

TEST(NameDate, TakesFractionsAsMilliseconds) {
  expectCases({
      {"2018-09-10 11.12.13.5.jpg", atMs(2018, 9, 10, 11, 12, 13, 500)},
      {"2018-09-10 11.12.13.123456.jpg", atMs(2018, 9, 10, 11, 12, 13, 123)},
      {"PXL_20210102_0304051.jpg", utcAt(2021, 1, 2, 3, 4, 5, 100)},
      {"PXL_20210102_030405999999999.jpg", utcAt(2021, 1, 2, 3, 4, 5, 999)},
      // Ten fraction digits are glued to the time: the date stands alone.
      {"PXL_20210102_0304059999999999.jpg", date(2021, 1, 2)},
  });
}

TEST(NameDate, GivesTheDateAloneWhenNoValidTimeFollows) {
  expectCases({
      {"2019_12_31.png", date(2019, 12, 31)},
      {"2020.01.02.jpg", date(2020, 1, 2)},
      {"20200229.jpg", date(2020, 2, 29)},
      {"IMG_20201231_240000.jpg", date(2020, 12, 31)},
      {"IMG_20201231_235960.jpg", date(2020, 12, 31)},
      {"IMG_20201231_236059.jpg", date(2020, 12, 31)},
      {"20201231245959.jpg", date(2020, 12, 31)},
      {"IMG_20201231_1234.jpg", date(2020, 12, 31)},
      {"2018-09-10 11.12.jpg", date(2018, 9, 10)},
      {"2018-09-10 11.12.131.jpg", date(2018, 9, 10)},
  });
}

TEST(NameDate, FindsNoDateWhereTheDigitsFormNone) {
  expectCases({
      {"DSC_0001.JPG", std::nullopt},
      {"IMG_1234.jpg", std::nullopt},
      {"holiday 2018.jpg", std::nullopt},
      {"20201332_120000.jpg", std::nullopt},
      {"20190229_120000.jpg", std::nullopt},
      {"2019-02-29.jpg", std::nullopt},
      {"2020-04-31.jpg", std::nullopt},
      {"", std::nullopt},
      {"no digits.png", std::nullopt},
      // Digits glued to more digits are no date.
      {"120201231_120000.jpg", std::nullopt},
      {"a12020-01-02.jpg", std::nullopt},
      {"2020-01-022.jpg", std::nullopt},
      {"IMG_2020123.jpg", std::nullopt},
      // The separators of one date are the same.
      {"2020-01_02.jpg", std::nullopt},
  });
}

TEST(NameDate, ReadsUnixTimesAndPixelNamesAsUtc) {
  expectCases({
      {"1581270440551-photo.jpg", utcAt(2020, 2, 9, 17, 47, 20, 551)},
      {"received_1581270440.jpeg", utcAt(2020, 2, 9, 17, 47, 20)},
      {"1577836800123.jpg", utcAt(2020, 1, 1, 0, 0, 0, 123)},
      {"946684800.jpg", std::nullopt},  // nine digits: no Unix time
      {"0946684800.jpg", utcAt(2000, 1, 1, 0, 0, 0)},
      {"0946684799.jpg", std::nullopt},     // 1999
      {"4102444800000.jpg", std::nullopt},  // 2100
      {"4102444799999.jpg", utcAt(2099, 12, 31, 23, 59, 59, 999)},
      {"12345678901234.jpg", std::nullopt},  // 14 digits: a date and time that does not exist
      {"PXL_20230101_235959000.MP.jpg", utcAt(2023, 1, 1, 23, 59, 59, 0)},
      // A Pixel name's date without a time is a calendar date, on no clock.
      {"PXL_20230101.jpg", date(2023, 1, 1)},
      {"pxl_20230101_120000.jpg", at(2023, 1, 1, 12, 0, 0)},
      {"IMG_PXL_20230101_120000.jpg", at(2023, 1, 1, 12, 0, 0)},
  });
  EXPECT_EQ(nameDateInstant(utcAt(2020, 2, 9, 17, 47, 20, 551)),
            (platform::TimeStamp{1581270440, 551'000'000}));
  EXPECT_EQ(nameDateInstant(at(2020, 2, 9, 17, 47, 20)), std::nullopt);
}

TEST(NameDate, FoldersGiveTheCalendarDateOfTheNearestThatHasOne) {
  const std::pair<std::string, std::optional<NameDate>> cases[] = {
      {"/photos/2019-07-14 Holiday/IMG_0001.JPG", date(2019, 7, 14)},
      {"/photos/20190714/raw/IMG_0001.CR2", date(2019, 7, 14)},
      {"/photos/2019/07/14/IMG_0001.JPG", date(2019, 7, 14)},
      {"/photos/2018-01-01 old/2019/07/14/IMG_0001.JPG", date(2019, 7, 14)},
      {"/photos/2019-07-14 10.11.12/IMG_0001.JPG", date(2019, 7, 14)},  // the time is dropped
      {"/photos/2019/7/14/IMG_0001.JPG", std::nullopt},
      {"/photos/2019/02/30/IMG_0001.JPG", std::nullopt},
      {"/photos/Holiday/IMG_0001.JPG", std::nullopt},
      {"IMG_0001.JPG", std::nullopt},
      {"/photos/2019-07-14/", std::nullopt},  // a directory's own name is no folder of it
      {"/2019-07-14/sub/", date(2019, 7, 14)},
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DateFromFolders(path), expected);
  }
}

TEST(NameDate, AcceptsYearsFrom1900To2100Only) {
  expectCases({
      {"18991231_120000.jpg", std::nullopt},
      {"19000101_120000.jpg", at(1900, 1, 1, 12, 0, 0)},
      {"2100-12-31.jpg", date(2100, 12, 31)},
      {"2101-01-01.jpg", std::nullopt},
      {"IMG_00010101.jpg", std::nullopt},
  });
}

TEST(NameDate, TakesTheFirstValidDateOfSeveral) {
  expectCases({
      {"2019-01-02 copy of 20200304_050607.jpg", date(2019, 1, 2)},
      {"scan 2023-13-01 then 2021-05-06 10.11.12.jpg", at(2021, 5, 6, 10, 11, 12)},
      {"IMG_1234 20210506.jpg", date(2021, 5, 6)},
      {"2019-01-02 at 10.11.12 copy of 2020-03-04.jpg", at(2019, 1, 2, 10, 11, 12)},
  });
}

TEST(NameDate, ReadsNamesInAnyScript) {
  expectCases({
      {"\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE 2021-03-04 10.11.12.jpg", at(2021, 3, 4, 10, 11, 12)},
      {"\xE5\x86\x99\xE7\x9C\x9F_20210304_101112.jpg", at(2021, 3, 4, 10, 11, 12)},
      {"\xF0\x9F\x93\xB7 2021-03-04.jpg", date(2021, 3, 4)},
  });
}

TEST(NameDate, IgnoresNamesLongerThanAnyFileSystemHolds) {
  const std::string name = std::string(kMaxNameLength, 'a') + "_20201231_235959.jpg";
  EXPECT_EQ(DateFromName(name), std::nullopt);
  EXPECT_EQ(DateFromName(name, "*YYYYMMDD*"), std::nullopt);
}

TEST(NameDate, ValueIsMidnightForADateAlone) {
  EXPECT_EQ(nameDateValue(date(2020, 2, 29)), *encodeDateTime(2020, 2, 29));
  EXPECT_EQ(nameDateValue(at(2020, 2, 29, 12, 34, 56)), *encodeDateTime(2020, 2, 29, 12, 34, 56));
  EXPECT_EQ(nameDateValue(atMs(2021, 1, 2, 3, 4, 5, 123)),
            *encodeDateTime(2021, 1, 2, 3, 4, 5, 123));
}

struct PatternCase {
  std::string name;
  std::string pattern;
  std::optional<NameDate> expected;
};

TEST(NameDatePattern, ReadsTheFieldsWhereThePatternPutsThem) {
  const PatternCase cases[] = {
      {"Urlaub_31-12-2020_2359.jpg", "Urlaub_DD-MM-YYYY_hhmm.jpg", at(2020, 12, 31, 23, 59, 0)},
      {"photo 31.12.20.jpg", "photo DD.MM.YY.jpg", date(2020, 12, 31)},
      {"scan 31.12.75.jpg", "*DD.MM.YY*", date(1975, 12, 31)},
      {"scan 31.12.68.jpg", "*DD.MM.YY*", date(2068, 12, 31)},
      {"IMG_12312020.jpg", "IMG_MMDDYYYY.*", date(2020, 12, 31)},
      {"img_12312020.JPG", "IMG_MMDDYYYY.jpg", date(2020, 12, 31)},
      {"2020-12-31 235959 123.jpg", "YYYY-MM-DD hhmmss fff.jpg",
       atMs(2020, 12, 31, 23, 59, 59, 123)},
      {"rec 0850 20200102.wav", "rec ?????YYYYMMDD.wav", date(2020, 1, 2)},
      {"\xC3\x9Cnicode_2020-12-31.jpg", "?nicode_YYYY-MM-DD.jpg", date(2020, 12, 31)},
      {"a_2020-12-31.jpg", "??YYYY-MM-DD.jpg", date(2020, 12, 31)},
      {"Summer 2020-12-31.jpg", "Su\\mmer YYYY-MM-DD.jpg", date(2020, 12, 31)},
      {"0850-01-02.jpg", "YYYY-MM-DD.jpg", date(850, 1, 2)},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.pattern);
    EXPECT_EQ(checkNamePattern(c.pattern), NamePatternProblem::None);
    EXPECT_EQ(DateFromName(c.name, c.pattern), c.expected);
  }
}

TEST(NameDatePattern, TakesTheLeftmostValidDateAStarAllows) {
  const PatternCase cases[] = {
      {"x20201332y20201231z20211111.jpg", "*YYYYMMDD*", date(2020, 12, 31)},
      {"a 2020-01-02 b 2021-03-04.jpg", "*YYYY-MM-DD*", date(2020, 1, 2)},
      {"20200230_20200301.jpg", "*YYYYMMDD*", date(2020, 3, 1)},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.pattern);
    EXPECT_EQ(DateFromName(c.name, c.pattern), c.expected);
  }
}

TEST(NameDatePattern, GivesNothingWhenTheNameDoesNotMatchOrItsFieldsAreNoDate) {
  const PatternCase cases[] = {
      {"2020-02-30.jpg", "YYYY-MM-DD.jpg", std::nullopt},
      {"2020-12-31_2500.jpg", "YYYY-MM-DD_hhmm.jpg", std::nullopt},
      {"IMG_2020.jpg", "IMG_YYYYMMDD.jpg", std::nullopt},
      {"2020-12-31.jpeg", "YYYY-MM-DD.jpg", std::nullopt},
      {"x2020-12-31.jpg", "YYYY-MM-DD.jpg", std::nullopt},
      {"_2020-12-31.jpg", "?YYYY-MM-DD.jpg", date(2020, 12, 31)},
      {"2020-12-31.jpg", "?YYYY-MM-DD.jpg", std::nullopt},
      {"0000-01-02.jpg", "YYYY-MM-DD.jpg", std::nullopt},
      {"2020-1-02.jpg", "YYYY-MM-DD.jpg", std::nullopt},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.pattern);
    EXPECT_EQ(DateFromName(c.name, c.pattern), c.expected);
  }
}

TEST(NameDatePattern, EndsAHostilePatternWithoutAnAnswer) {
  const std::string name(255, 'a');
  const std::string pattern = "*?*?*?*?*?*?*?*?*?*?*?*?YYYYMMDD";
  EXPECT_EQ(checkNamePattern(pattern), NamePatternProblem::None);
  EXPECT_EQ(DateFromName(name, pattern), std::nullopt);
}

TEST(NameDatePattern, ReportsWhatIsWrongWithAPattern) {
  struct Case {
    std::string pattern;
    NamePatternProblem problem;
  };
  const Case cases[] = {
      {"", NamePatternProblem::Empty},
      {std::string(kMaxPatternLength + 1, 'x') + "YYYYMMDD", NamePatternProblem::TooLong},
      {"YYY-MM-DD", NamePatternProblem::UnknownField},
      {"YYYY-MM-DD_ff", NamePatternProblem::UnknownField},
      {"coffee YYYY-MM-DD", NamePatternProblem::UnknownField},
      {"YYYY-MMM-DD", NamePatternProblem::UnknownField},
      {"YYYYMMDD_HHMMSS", NamePatternProblem::RepeatedField},
      {"YYYY-YY-MM-DD", NamePatternProblem::RepeatedField},
      {"MM-DD", NamePatternProblem::MissingDate},
      {"YYYY-MM", NamePatternProblem::MissingDate},
      {"YYYY-MM-DD mm", NamePatternProblem::TimeWithoutHour},
      {"YYYY-MM-DD hh", NamePatternProblem::HourWithoutMinute},
      {"YYYY-MM-DD hhmm fff", NamePatternProblem::FractionWithoutSecond},
      {"YYYY-MM-DD\\", NamePatternProblem::TrailingEscape},
      {"co\\f\\fee YYYY-MM-DD", NamePatternProblem::None},
      {"YYYY-MM-DD hhmmss.fff", NamePatternProblem::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(checkNamePattern(c.pattern), c.problem);
    EXPECT_EQ(namePatternProblemText(c.problem).empty(), c.problem == NamePatternProblem::None);
    if (c.problem != NamePatternProblem::None) {
      EXPECT_EQ(DateFromName("2020-12-31 coffee.jpg", c.pattern), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace tavik::engine
