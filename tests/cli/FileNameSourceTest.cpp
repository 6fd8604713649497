// tavik-cli with the date in each item's name as the source, on real files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

class FileNameSourceTest : public CliFixture {};

// 04:04:05 local time (CET) on 2 January 2020.
const platform::TimeStamp kBefore = utc(2020, 1, 2, 3, 4, 5);

TEST_F(FileNameSourceTest, SetFilesGivesEachFileItsNamesDateAndCountsNamesWithoutOne) {
  // One name with a date and a time, one with a date only, one with no date.
  const std::string withTime = textFile("IMG_20170405_101010.jpg", kBefore);
  const std::string dateOnly = textFile("IMG-20170406-WA0001.jpg", kBefore);
  const std::string noDate = textFile("notes.txt", kBefore);
  const platform::TimeStamp accessed = accessedOf("IMG_20170405_101010.jpg");

  const CliResult result =
      run({"set-files", "--source", "filename", withTime, dateOnly, noDate, "--yes"});
  // notes.txt lacks a name date, so the run ends with status 1, yet the other two files are still
  // changed.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out,
            "3 files and 0 directories have been processed, but with errors:\n"
            "- One file or directory had no date in its name.\n");
  EXPECT_THAT(result.err, HasSubstr("ERR:NOSOURCE " + noDate));
  EXPECT_EQ(modifiedOf("IMG_20170405_101010.jpg"), utc(2017, 4, 5, 8, 10, 10));  // 10:10:10 CEST
  EXPECT_EQ(modifiedOf("IMG-20170406-WA0001.jpg"), utc(2017, 4, 6, 2, 4, 5));    // 04:04:05 kept
  EXPECT_EQ(modifiedOf("notes.txt"), kBefore);
  EXPECT_EQ(accessedOf("IMG_20170405_101010.jpg"), accessed) << "the target stays modified";
}

TEST_F(FileNameSourceTest, SetTreeInBothOrdersAddsTheIncreaseToEachNamesDate) {
  // The same tree is built and processed once for each walking order, and each pass must give the
  // same result.
  for (const char* walk : {"--depth-first", "--breadth-first"}) {
    SCOPED_TRACE(walk);
    textFile("t/2016-05-01 Trip/IMG_20160502_080000.jpg", kBefore);
    textFile("t/2016-05-01 Trip/IMG_20160502_090000.jpg", kBefore);
    settle("t");  // directories at 06:06:07 local time (CET) on 4 March 2019
    const CliResult result = run({"set-tree", "t", walk, "--source", "filename", "--increase", "1d",
                                  "--dir-times", "--yes"});
    // The root t has no date in its name, so it is reported as ERR:NOSOURCE with its trailing '/'.
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out,
              "2 files and 2 directories have been processed, but with errors:\n"
              "- One file or directory had no date in its name.\n");
    EXPECT_THAT(result.err, HasSubstr("ERR:NOSOURCE " + (m_work / "t/")));
    // 2016-05-02 08:00:00 from the name plus one day is 08:00 CEST on 3 May, which is 06:00 UTC.
    EXPECT_EQ(modifiedOf("t/2016-05-01 Trip/IMG_20160502_080000.jpg"), utc(2016, 5, 3, 6, 0, 0));
    EXPECT_EQ(modifiedOf("t/2016-05-01 Trip/IMG_20160502_090000.jpg"), utc(2016, 5, 3, 7, 0, 0));
    // The folder's name date, 1 May, plus one day, with its own 06:06:07 kept: 06:06:07 CEST on 2
    // May, which is 04:06:07 UTC.
    EXPECT_EQ(modifiedOf("t/2016-05-01 Trip"), utc(2016, 5, 2, 4, 6, 7));
    // t had no name date, so its time stays as settle left it.
    EXPECT_EQ(modifiedOf("t"), utc(2019, 3, 4, 5, 6, 7));
  }
}

TEST_F(FileNameSourceTest, APatternReadsOtherSchemes) {
  const std::string scan = textFile("scan 05.04.17 001.tif", kBefore);
  const std::string camera = textFile("IMG_20170405_101010.jpg", kBefore);
  // "scan DD.MM.YY *" reads 05.04.17 as 5 April 2017, and the kept 04:04:05 CEST is 02:04:05 UTC.
  const CliResult result = run({"set-files", "--source", "filename", "--name-pattern",
                                "scan DD.MM.YY *", scan, camera, "--yes"});
  // The camera name does not fit the pattern, so it counts as having no date and the run ends with
  // status 1.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(modifiedOf("scan 05.04.17 001.tif"), utc(2017, 4, 5, 2, 4, 5));
  EXPECT_EQ(modifiedOf("IMG_20170405_101010.jpg"), kBefore) << "the pattern replaces the rule";
}

TEST_F(FileNameSourceTest, DirDatesTakeTheNewestNameDate) {
  textFile("d/IMG_20170405_101010.jpg", utc(2021, 1, 1, 0, 0, 0));
  textFile("d/IMG_20170406_111111.jpg", utc(2000, 1, 1, 0, 0, 0));
  // The newer name date, 6 April 2017 11:11:11 CEST (09:11:11 UTC), wins whatever the files' own
  // modified times are.
  const CliResult result = run({"dir-dates", "--newest", "d", "--source", "filename", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(modifiedOf("d"), utc(2017, 4, 6, 9, 11, 11));
}

TEST_F(FileNameSourceTest, ChoicesThatCannotWorkAreUsageErrorsAndChangeNothing) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  // Each set of options is refused for a different reason, and the message says which.
  const Case cases[] = {
      {{"--source", "filename", "--target", "source"}, "cannot write into a file name"},
      {{"--source", "filename", "--date", "2020-01-01"}, "leave out --date and --time"},
      {{"--name-pattern", "YYYYMMDD*"}, "--name-pattern applies to the file-name source"},
      {{"--source", "filename", "--name-pattern", "YYYYMM*"},
       "needs a year (YYYY or YY), a month (MM) and a day (DD)"},
      {{"--source", "filename", "--settings", "bad.ini"},
       "the name pattern \"YYY\" of the settings"},
      {{"--source", "filename-date"}, "--source takes created"},
  };
  // The pattern "YYY" has no valid year, so loading bad.ini must fail.
  const std::string settings = "[Tavik Settings]\nOptNamePattern=YYY\n";
  m_work.writeFile("bad.ini", {settings.begin(), settings.end()});
  const std::string photo = textFile("IMG_20170405_101010.jpg", kBefore);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // --yes is always given, so the refusal can only come from the options.
    std::vector<std::string> args{"set-files", photo, "--yes"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_EQ(modifiedOf("IMG_20170405_101010.jpg"), kBefore);
  }
}

}  // namespace
}  // namespace tavik::testing
