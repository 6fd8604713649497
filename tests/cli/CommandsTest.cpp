// Each command of tavik-cli once on a real tree: what changed, and what did not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class CommandsTest : public CliFixture {};

// The text in double quotes, as a CSV cell.
std::string quoted(const std::string& text) {
  // Inner double quotes are not doubled, so this matches only cells whose text holds none, such as
  // the paths used here.
  std::string cell(1, '"');
  cell += text;
  cell += '"';
  return cell;
}

std::string textOf(const std::string& path) {
  const auto bytes = readWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The photo's modified time of 03:04:05 UTC shows as 04:04:05, so the expected local zone is one
// hour ahead in January. lastaccess is a day later, as the fixture sets it. The EXIF dates show as
// stored, with no shift.
TEST_F(CommandsTest, ShowPrintsTheSixDatesAsTextCsvAndJson) {
  const std::string photoPath = photo("p/photo.jpg", utc(2020, 1, 2, 3, 4, 5));

  const CliResult text = run({"show", "p/photo.jpg", "--exif"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, StartsWith(photoPath + "\n"));
  // "." parts of a path given are left out of the paths shown.
  EXPECT_THAT(run({"show", "./p/./photo.jpg"}).out, StartsWith(photoPath + "\n"));
  EXPECT_THAT(text.out, HasSubstr("  modified    02.01.2020 04:04:05\n"));
  EXPECT_THAT(text.out, HasSubstr("  lastaccess  03.01.2020 04:04:05\n"));
  EXPECT_THAT(text.out, HasSubstr("  exifdt      15.07.2005 14:03:09\n"));
  EXPECT_THAT(text.out, HasSubstr("  exifdto     02.01.2004 03:04:05\n"));
  EXPECT_THAT(text.out, HasSubstr("  exifdtd     07.06.2003 08:09:10\n"));
  // --exif also lists the raw tags, each with its hexadecimal tag number.
  EXPECT_THAT(text.out, HasSubstr("0x9003 DateTimeOriginal: 2004:01:02 03:04:05\n"));

  const CliResult csv = run({"show", "--format", "csv", photoPath, "p"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  const auto rows = linesOf(csv.out);
  // The three lines are the header, the photo and the directory p itself; a directory that is
  // named is listed, not walked.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], R"("file","created","modified","lastaccess","exifdt","exifdto","exifdtd")");
  // The created value is not known in advance, so only the start of its cell is checked.
  EXPECT_THAT(rows[1], StartsWith(quoted(photoPath) + ",\""));
  EXPECT_THAT(rows[1], HasSubstr(R"(,"20200102040405","20200103040405","20050715140309",)"
                                 R"("20040102030405","20030607080910")"));
  // A directory's path is absolute and ends with "/".
  EXPECT_THAT(rows[2], StartsWith(quoted(m_work / "p/") + ","));
  // A directory has no EXIF dates, so its last three cells are empty.
  EXPECT_THAT(rows[2], HasSubstr(R"(,"","","")"));
  EXPECT_NE(csv.out.find("\r\n"), std::string::npos) << "CSV lines end with CR LF";

  const CliResult json = run({"show", "--format", "json", photoPath});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_THAT(json.out, HasSubstr("\"file\": \"" + photoPath + "\", \"directory\": false"));
  // JSON gives local times in ISO form with milliseconds.
  EXPECT_THAT(json.out, HasSubstr("\"exifdto\": \"2004-01-02T03:04:05.000\""));
  EXPECT_THAT(json.out, HasSubstr("\"modified\": \"2020-01-02T04:04:05.000\""));
}

TEST_F(CommandsTest, ShowNamesAnItemItCannotReadAndFails) {
  textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
  const CliResult result = run({"show", "a.txt", "gone.txt"});
  // Status 1, yet the run goes on past the missing item: it prints a.txt and reports gone.txt on
  // the error stream with its full path.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.out, HasSubstr(m_work / "a.txt"));
  EXPECT_THAT(result.err, HasSubstr("ERR:FILEACCESS " + (m_work / "gone.txt")));
}

// Local time is two hours ahead of UTC in May, so 2021-05-06 07:08:09 local is 05:08:09 UTC. With
// only --date, the old local time of day 04:04:05 stays and becomes 02:04:05 UTC. With only
// --time, the old local date stays, and 07:08:09 in January is 06:08:09 UTC.
TEST_F(CommandsTest, SetWritesTheDateAndKeepsThePartLeftOut) {
  struct Case {
    std::vector<std::string> dateArgs;
    platform::TimeStamp expected;
  };
  const Case cases[] = {
      {{"--date", "2021-05-06", "--time", "07:08:09"}, utc(2021, 5, 6, 5, 8, 9)},
      {{"--date", "2021-05-06"}, utc(2021, 5, 6, 2, 4, 5)},  // 04:04:05 local kept
      {{"--time", "07:08:09"}, utc(2020, 1, 2, 6, 8, 9)},    // 02.01.2020 kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dateArgs[0]);
    // Each pass gives a.txt and d the same times again, so no case depends on the one before.
    textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
    setTimes(m_work.makeDir("d"), utc(2020, 1, 2, 3, 4, 5), utc(2020, 1, 2, 3, 4, 5));
    // Read before the run, so the check below compares against the access time the setup gave.
    const platform::TimeStamp accessed = accessedOf("a.txt");
    std::vector<std::string> args{"set", "a.txt", "d"};
    args.insert(args.end(), c.dateArgs.begin(), c.dateArgs.end());
    const CliResult result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "One file and one directory have been processed without errors.\n");
    EXPECT_EQ(modifiedOf("a.txt"), c.expected);
    EXPECT_EQ(modifiedOf("d"), c.expected);
    EXPECT_EQ(accessedOf("a.txt"), accessed) << "not a target";
  }
}

// The file's times carry 123456789 ns. A time worked out from a file time keeps those nanoseconds,
// whether by a shift, a kept time of day or a copy from another field. A time of day typed in
// whole seconds has none.
TEST_F(CommandsTest, TimesComputedFromAFileTimeKeepItsNanoseconds) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    platform::TimeStamp expected;
  };
  const platform::TimeStamp before{utc(2020, 1, 2, 3, 4, 5).seconds, 123'456'789};
  const Case cases[] = {
      {"a shift",
       {"set-files", "--source", "each", "--original-time", "--increase", "1h"},
       {utc(2020, 1, 2, 4, 4, 5).seconds, 123'456'789}},
      {"the time of day kept",
       {"set", "--date", "2021-05-06", "--date-only"},
       {utc(2021, 5, 6, 2, 4, 5).seconds, 123'456'789}},
      {"another time taken with its own",
       {"set-files", "--source", "modified", "--original-time", "--target", "lastaccess"},
       before},
      {"a new time of day", {"set", "--time", "07:08:09"}, utc(2020, 1, 2, 6, 8, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = textFile("a.txt", utc(2000, 1, 1, 0, 0, 0));
    setTimes(path, before, before);
    std::vector<std::string> args = c.args;
    // The path goes right after the command name, before the options.
    args.insert(args.begin() + 1, path);
    // Cases without their own --target write both times. The copy case writes only lastaccess,
    // taken from modified, so lastaccess still equals before.
    if (std::find(args.begin(), args.end(), "--target") == args.end()) {
      args.insert(args.end(), {"--target", "modified,lastaccess"});
    }
    // Standard input is /dev/null, so without --yes the confirmation could not be answered.
    args.push_back("--yes");
    const CliResult result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(accessedOf("a.txt"), c.expected);
  }
}

TEST_F(CommandsTest, SetFilesIncreasesFromFileToFileInListOrder) {
  textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
  textFile("b.txt", utc(2020, 1, 2, 3, 4, 5));
  // b.txt comes first in the list, so it takes the start time and a.txt one hour more. Those are
  // 07:08:09 and 08:08:09 local, which are 05:08:09 and 06:08:09 UTC.
  const CliResult result =
      run({"set-files", "b.txt", "a.txt", "--date", "2021-05-06", "--time", "07:08:09",
           "--increase", "1h", "--target", "modified,lastaccess", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(modifiedOf("b.txt"), utc(2021, 5, 6, 5, 8, 9));
  EXPECT_EQ(accessedOf("b.txt"), utc(2021, 5, 6, 5, 8, 9));
  EXPECT_EQ(modifiedOf("a.txt"), utc(2021, 5, 6, 6, 8, 9));
  EXPECT_EQ(accessedOf("a.txt"), utc(2021, 5, 6, 6, 8, 9));
}

// Depth-first handles the subdirectory z before the files beside it; breadth-first takes t's own
// files first. The i-th file gets 07:0i:00 local, which is 05:0i:00 UTC, and the report counts no
// directories.
TEST_F(CommandsTest, SetTreeWalksDepthFirstOrBreadthFirst) {
  struct Case {
    const char* walk;
    std::vector<std::string> order;  // the files in the order they take the growing date
  };
  const Case cases[] = {
      {"--depth-first", {"t/z/b.txt", "t/a.txt", "t/c.txt"}},
      {"--breadth-first", {"t/a.txt", "t/c.txt", "t/z/b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walk);
    for (const auto& name : c.order) textFile(name, utc(2020, 1, 2, 3, 4, 5));
    const CliResult result = run({"set-tree", "t", c.walk, "--date", "2021-05-06", "--time",
                                  "07:00:00", "--increase", "1m", "--yes"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "3 files and 0 directories have been processed without errors.\n");
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      EXPECT_EQ(modifiedOf(c.order[i]), utc(2021, 5, 6, 5, static_cast<int>(i), 0)) << c.order[i];
    }
  }
}

TEST_F(CommandsTest, SetTreeTakesTheModifiedTimeFromDateTimeOriginal) {
  photo("t/photo.jpg", utc(2020, 1, 2, 3, 4, 5));
  const auto before = readWholeFile(m_work / "t/photo.jpg");
  const CliResult result = run(
      {"set-tree", "t", "--original-time", "--source", "exifdto", "--target", "modified", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  // DateTimeOriginal 2004:01:02 03:04:05 is read as local time, one hour ahead in January, which
  // gives 02:04:05 UTC.
  EXPECT_EQ(modifiedOf("t/photo.jpg"), utc(2004, 1, 2, 2, 4, 5));
  // Reading a date from the EXIF data leaves the photo's bytes as they were.
  EXPECT_EQ(readWholeFile(m_work / "t/photo.jpg"), before);
}

TEST_F(CommandsTest, SetTreeShiftsTheThreeExifDatesAndNothingElse) {
  photo("t/photo.jpg", utc(2020, 1, 2, 3, 4, 5));
  const auto before = readQuietly(m_work / "t/photo.jpg");
  const auto times = statTimes(m_work / "t/photo.jpg");
  const CliResult result = run({"set-tree", "t", "--original-time", "--source", "each", "--target",
                                "exifdt,exifdto,exifdtd", "--increase", "1h", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;

  // The expected content is the old bytes with each date text replaced in place; nothing else in
  // the file may change.
  auto expected = before;
  for (const auto& [from, to] : {std::pair{"2005:07:15 14:03:09", "2005:07:15 15:03:09"},
                                 std::pair{"2004:01:02 03:04:05", "2004:01:02 04:04:05"},
                                 std::pair{"2003:06:07 08:09:10", "2003:06:07 09:09:10"}}) {
    const std::size_t at = find(expected, from);
    ASSERT_NE(at, std::string::npos) << from;
    // Each date text is 19 characters in the form "YYYY:MM:DD HH:MM:SS"; copy_n leaves out the
    // terminating null.
    std::copy_n(to, 19, expected.begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Rewriting the EXIF dates leaves the file's own modified and accessed times as they were.
  EXPECT_EQ(statTimes(m_work / "t/photo.jpg"), times);
  EXPECT_EQ(readQuietly(m_work / "t/photo.jpg"), expected);
}

// Before 1899-12-30 the date-time values the system keeps turn negative; the time of day of
// each EXIF date must come through a new date there and a shift across that day.
TEST_F(CommandsTest, ExifDatesBefore1900KeepTheirTimeOfDay) {
  photo("photo.jpg", utc(2020, 1, 2, 3, 4, 5));
  const std::vector<std::string> targets{"--target", "exifdt,exifdto,exifdtd", "--yes"};
  struct Step {
    std::vector<std::string> args;
    std::array<const char*, 3> texts;  // DateTime, DateTimeOriginal, DateTimeDigitized
  };
  // The steps run one after another on the same photo, each starting from the dates the step
  // before wrote. The last step moves 1899-12-31 back two days to 1899-12-29, across 1899-12-30.
  const Step steps[] = {
      {{"set", "photo.jpg", "--date", "1850-01-01"},
       {"1850:01:01 14:03:09", "1850:01:01 03:04:05", "1850:01:01 08:09:10"}},
      {{"set", "photo.jpg", "--date", "1899-12-31"},
       {"1899:12:31 14:03:09", "1899:12:31 03:04:05", "1899:12:31 08:09:10"}},
      {{"set-files", "photo.jpg", "--original-time", "--source", "each", "--increase", "-2d"},
       {"1899:12:29 14:03:09", "1899:12:29 03:04:05", "1899:12:29 08:09:10"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.args));
    std::vector<std::string> args = step.args;
    args.insert(args.end(), targets.begin(), targets.end());
    const CliResult result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    const auto content = readQuietly(m_work / "photo.jpg");
    for (const char* text : step.texts) EXPECT_NE(find(content, text), std::string::npos) << text;
  }
}

TEST_F(CommandsTest, DirDatesTakeTheNewestOrOldestFile) {
  struct Case {
    const char* which;
    platform::TimeStamp expected;
  };
  // With --newest, d takes the modified time of y.txt; with --oldest, that of x.txt. textFile
  // resets both files on each pass.
  for (const Case& c :
       {Case{"--newest", utc(2021, 1, 1, 0, 0, 0)}, Case{"--oldest", utc(2020, 1, 1, 0, 0, 0)}}) {
    SCOPED_TRACE(c.which);
    textFile("d/x.txt", utc(2020, 1, 1, 0, 0, 0));
    textFile("d/y.txt", utc(2021, 1, 1, 0, 0, 0));
    const CliResult result = run({"dir-dates", c.which, "d", "--yes"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Files are read, not processed.
    EXPECT_EQ(result.out, "0 files and one directory have been processed without errors.\n");
    EXPECT_EQ(modifiedOf("d"), c.expected);
  }
}

TEST_F(CommandsTest, DirDatesRefuseEachTargetAsTheSource) {
  textFile("d/x.txt", utc(2020, 1, 1, 0, 0, 0));
  // d is settled first, so the directory times the snapshot records stay put when d is listed.
  // Status 2 shows the options were refused, and the second snapshot shows nothing changed.
  settle("d");
  const auto before = snapshot(m_work / "d");
  const CliResult result =
      run({"dir-dates", "--newest", "d", "--source", "each", "--target", "modified", "--yes"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("only a single source date may be selected"));
  EXPECT_EQ(snapshot(m_work / "d"), before);
}

TEST_F(CommandsTest, CopyDatesPairByPathOrByNameAndSize) {
  struct Case {
    const char* pairing;
    bool elsewhereTakesIt;  // dst/other/b.txt has b.txt's name and size but another path
  };
  // --by-path pairs only dst/s/b.txt with src/s/b.txt. --by-name-size also pairs dst/other/b.txt,
  // whose name and nine bytes of content match.
  for (const Case& c : {Case{"--by-path", false}, Case{"--by-name-size", true}}) {
    SCOPED_TRACE(c.pairing);
    textFile("src/a.txt", utc(2001, 1, 1, 0, 0, 0));
    file("src/s/b.txt", bytesOf("same size"), utc(2002, 2, 2, 0, 0, 0));
    textFile("dst/a.txt", utc(2020, 1, 1, 0, 0, 0));
    file("dst/s/b.txt", bytesOf("same size"), utc(2020, 1, 1, 0, 0, 0));
    file("dst/other/b.txt", bytesOf("same size"), utc(2020, 1, 1, 0, 0, 0));
    const CliResult result = run({"copy-dates", c.pairing, "src", "dst", "--yes"});
    EXPECT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_EQ(modifiedOf("dst/a.txt"), utc(2001, 1, 1, 0, 0, 0));
    EXPECT_EQ(modifiedOf("dst/s/b.txt"), utc(2002, 2, 2, 0, 0, 0));
    EXPECT_EQ(modifiedOf("dst/other/b.txt"),
              c.elsewhereTakesIt ? utc(2002, 2, 2, 0, 0, 0) : utc(2020, 1, 1, 0, 0, 0));
  }
}

TEST_F(CommandsTest, ExportCsvWritesTheTreeUnderACsvName) {
  textFile("t/a.txt", utc(2020, 1, 2, 3, 4, 5));
  settle("t");
  // The output name's .txt is replaced by .csv, so dates.csv is written and dates.txt never
  // appears.
  const CliResult result = run({"export-csv", "t", "dates.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "One file and one directory have been processed without errors.\n");
  EXPECT_FALSE(std::filesystem::exists(m_work / "dates.txt"));
  // Only the modified column is written. t/ comes before its file, with the old time settle gave
  // it, shown in local time.
  EXPECT_THAT(linesOf(textOf(m_work / "dates.csv")),
              ElementsAre(R"("file","modified")", quoted(m_work / "t/") + R"(,"20190304060607")",
                          quoted(m_work / "t/a.txt") + R"(,"20200102040405")"));
}

TEST_F(CommandsTest, ExportCsvReplacesAnExistingFileOnlyAfterAYes) {
  textFile("t/a.txt", utc(2020, 1, 2, 3, 4, 5));
  const std::string existing = m_work.writeFile("old.csv", bytesOf("keep me"));
  // Without --yes the question cannot be answered from /dev/null, so the run stops with status 2
  // and the old file keeps its bytes.
  const CliResult refused = run({"export-csv", "t", "old.csv"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_THAT(refused.err, HasSubstr("File exists, overwrite?"));
  EXPECT_EQ(readWholeFile(existing), bytesOf("keep me"));

  const CliResult agreed = run({"export-csv", "t", "old.csv", "--yes"});
  EXPECT_EQ(agreed.status, 0) << agreed.err;
  // The three lines are the header, t/ and t/a.txt.
  EXPECT_EQ(linesOf(textOf(existing)).size(), 3u);
}

TEST_F(CommandsTest, ImportCsvWritesTheListedDates) {
  textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
  m_work.makeDir("d");
  // The cells are local times. 20210506070809 becomes 05:08:09 UTC in May, and 20220304050607
  // becomes 04:06:07 UTC in March, which is one hour ahead. The directory row ends with "/".
  m_work.writeFile("in.csv", bytesOf("\"file\",\"modified\"\r\n\"" + (m_work / "a.txt") +
                                     "\",\"20210506070809\"\r\n\"" + (m_work / "d/") +
                                     "\",\"20220304050607\"\r\n"));
  const CliResult result = run({"import-csv", "in.csv", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "One file and one directory have been processed without errors.\n");
  EXPECT_EQ(modifiedOf("a.txt"), utc(2021, 5, 6, 5, 8, 9));
  EXPECT_EQ(modifiedOf("d"), utc(2022, 3, 4, 4, 6, 7));
}

TEST_F(CommandsTest, ImportCsvWithABadHeaderFailsAndChangesNothing) {
  textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
  m_work.writeFile("in.csv", bytesOf("\"name\",\"when\"\r\n\"" + (m_work / "a.txt") +
                                     "\",\"20210506070809\"\r\n"));
  const CliResult result = run({"import-csv", "in.csv", "--yes"});
  // Headers other than the expected column names stop the import with status 1 before any date is
  // written.
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("invalid or incomplete headers"));
  EXPECT_EQ(modifiedOf("a.txt"), utc(2020, 1, 2, 3, 4, 5));
}

TEST_F(CommandsTest, AReadOnlyFileIsChangedOnlyWhenAllowedAndStaysReadOnly) {
  const std::string path = textFile("ro.txt", utc(2020, 1, 2, 3, 4, 5));
  // Removing owner write is what makes the file write-protected for the run.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const auto mode = std::filesystem::status(path).permissions();

  const CliResult refused = run({"set", "ro.txt", "--date", "2021-05-06"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_THAT(refused.out, HasSubstr("- One file was write-protected."));
  // Without --write-protected the file is skipped, counted in the summary and named on the error
  // stream, with status 1.
  EXPECT_THAT(refused.err, HasSubstr("ERR:WRITEPROTECTED " + path));
  EXPECT_EQ(modifiedOf("ro.txt"), utc(2020, 1, 2, 3, 4, 5));

  const CliResult allowed = run({"set", "ro.txt", "--date", "2021-05-06", "--write-protected"});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  // The old local time of day 04:04:05 is kept; local time is two hours ahead in May, so this is
  // 02:04:05 UTC.
  EXPECT_EQ(modifiedOf("ro.txt"), utc(2021, 5, 6, 2, 4, 5));
  // After the write, the permissions equal the read-only ones taken before.
  EXPECT_EQ(std::filesystem::status(path).permissions(), mode);
}

}  // namespace
}  // namespace tavik::testing
