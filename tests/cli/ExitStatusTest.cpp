// Exit statuses, questions left unanswered, help, and where the options come from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Both files start with the same known modified time, which the tests compare against to prove a
// run changed nothing.
class ExitStatusTest : public CliFixture {
 protected:
  void SetUp() override {
    textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
    textFile("t/b.txt", utc(2020, 1, 2, 3, 4, 5));
  }
};

TEST_F(ExitStatusTest, UsageErrorsEndWithStatusTwoAndChangeNothing) {
  // Unknown commands and options, missing or malformed values, conflicting choices and missing
  // inputs, each of which must be refused before any file is touched.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"frobnicate", "a.txt"},
      {"show"},
      {"show", "a.txt", "--bogus"},
      {"set", "a.txt"},
      {"set", "a.txt", "--date", "2021-13-01"},
      {"set", "a.txt", "--time", "25:00:00"},
      {"set", "a.txt", "--date"},
      {"set", "a.txt", "--date", "2021-01-01", "--source", "birthday"},
      {"set", "a.txt", "--date", "2021-01-01", "--date-only", "--time-only"},
      {"set", "a.txt", "--time", "10:00:00", "--date-only"},
      {"set-files", "a.txt", "--yes"},
      {"set-files", "a.txt", "--date", "2021-01-01", "--original-time", "--yes"},
      {"set-tree", "a.txt", "--date", "2021-01-01", "--yes"},
      {"set-tree", "t", "--date", "2021-01-01", "--increase", "1x", "--yes"},
      {"dir-dates", "t", "--yes"},
      {"copy-dates", "--by-path", "t", "missing", "--yes"},
      {"export-csv", "t"},
      {"show", "a.txt", "--exif", "--format", "csv"},
      {"set", "a.txt", "--date", "2021-01-01", "--settings", "missing.ini"},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliResult result = run(args);
    // Every case gets status 2, the hint on standard error, and nothing on standard output.
    EXPECT_EQ(result.status, 2);
    EXPECT_THAT(result.err, HasSubstr("Try 'tavik-cli --help'."));
    EXPECT_EQ(result.out, "");
  }
  // Checked once after all the cases: no usage error changed either file.
  EXPECT_EQ(modifiedOf("a.txt"), utc(2020, 1, 2, 3, 4, 5));
  EXPECT_EQ(modifiedOf("t/b.txt"), utc(2020, 1, 2, 3, 4, 5));
}

TEST_F(ExitStatusTest, AnUnansweredQuestionRefusesTheRun) {
  // Without --yes nobody can answer the question, so the run is refused with status 2 and nothing
  // changes.
  const CliResult result = run({"set-files", "a.txt", "--date", "2021-01-01"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("You are going to change the dates of multiple files."));
  EXPECT_THAT(result.err, HasSubstr("--yes"));
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(modifiedOf("a.txt"), utc(2020, 1, 2, 3, 4, 5));

  // in.csv does not exist in this test, so the import fails before it asks anything.
  const CliResult import = run({"import-csv", "in.csv"});
  EXPECT_EQ(import.status, 1) << "no such file is an error of the run, not a refusal";
}

TEST_F(ExitStatusTest, ImportAsksItsOwnQuestion) {
  // This time in.csv exists, so the import reaches its own question and, without --yes, refuses.
  m_work.writeFile("in.csv", bytesOf("\"file\",\"modified\"\r\n\"" + (m_work / "a.txt") +
                                     "\",\"20210506070809\"\r\n"));
  const CliResult result = run({"import-csv", "in.csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("For processing, the options will be adjusted as follows:"));
  EXPECT_EQ(modifiedOf("a.txt"), utc(2020, 1, 2, 3, 4, 5));
}

TEST_F(ExitStatusTest, ErrorsOfTheRunEndWithStatusOne) {
  // gone.txt does not exist, yet a.txt is still changed; both count as processed and the run ends
  // with status 1.
  const CliResult result = run({"set-files", "a.txt", "gone.txt", "--date", "2021-05-06", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "2 files and 0 directories have been processed, but with errors:\n"
            "- One file date could not be accessed (maybe in use by another program, stored on "
            "a write-protected medium or invalid filename).\n");
  EXPECT_THAT(result.err, HasSubstr("ERR:FILEACCESS " + (m_work / "gone.txt")));
  // The time of day is kept in local time: 04:04:05 CET in January becomes 04:04:05 CEST on 6 May,
  // which is 02:04:05 UTC.
  EXPECT_EQ(modifiedOf("a.txt"), utc(2021, 5, 6, 2, 4, 5));
}

TEST_F(ExitStatusTest, AnExifDateThatCannotBeWrittenFailsTheRunAndTheSummarySaysSo) {
  // A quantisation table with a table number libjpeg refuses: the EXIF section reads, but the
  // header check before a write fails, so the photo is left as it was.
  Bytes broken = exifJpeg();
  // Offset 4 skips the two marker bytes and the two-byte length, landing on the first byte of the
  // table body.
  const std::size_t dqt = find(broken, "\xFF\xDB");
  ASSERT_NE(dqt, std::string::npos);
  broken[dqt + 4] = 0x07;
  file("broken.jpg", broken, utc(2020, 1, 2, 3, 4, 5));

  const CliResult result =
      run({"set", "broken.jpg", "--date", "2021-05-06", "--target", "exifdto"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "One file and 0 directories have been processed, but with errors:\n"
            "- The EXIF dates of one file could not be written.\n");
  EXPECT_THAT(result.err, HasSubstr("ERR:EXIFWRITE " + (m_work / "broken.jpg")));
  // Byte for byte the photo is still what was written, so a failed header check leaves no partial
  // write.
  EXPECT_EQ(readWholeFile(m_work / "broken.jpg"), broken);
}

TEST_F(ExitStatusTest, APhotoLackingATargetTagHasItsOtherTagsWrittenAndItsOwnSummaryLine) {
  ExifSpec layout;
  // The photo has no DateTime tag, while the targets ask for it along with two other EXIF dates.
  layout.dateTime.reset();
  const std::string path = file("p.jpg", exifJpeg(layout), utc(2020, 1, 2, 3, 4, 5));
  const CliResult result = run({"set", path, "--date", "2021-05-06", "--time", "07:08:09",
                                "--target", "exifdt,exifdto,exifdtd"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "One file and 0 directories have been processed, but with errors:\n"
            "- One file lacked an EXIF date to be set; its other dates were written (\"add "
            "missing EXIF dates\" adds them to JPEG files).\n");
  EXPECT_THAT(result.err, HasSubstr("ERR:EXIFWRITE " + path + ": tag DateTime missing"));
  const auto written = readWholeFile(path);
  // The new date is written, and neither old date string is left in the file.
  EXPECT_NE(find(written, "2021:05:06 07:08:09"), std::string::npos);
  EXPECT_EQ(find(written, "2004:01:02 03:04:05"), std::string::npos);
  EXPECT_EQ(find(written, "2003:06:07 08:09:10"), std::string::npos);
}

TEST_F(ExitStatusTest, EveryErrorLineSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string line;  // after the path
  };
  const std::string text = textFile("a.txt", utc(2020, 1, 2, 3, 4, 5));
  const std::string locked = textFile("locked.txt", utc(2020, 1, 2, 3, 4, 5));
  ::chmod(locked.c_str(), 0444);
  const std::string linked = file("linked.jpg", jpegFile({app0Jfif()}), utc(2020, 1, 2, 3, 4, 5));
  // A second name for the same file, so it is a hard link that the EXIF write refuses to write
  // anew.
  ASSERT_EQ(::link(linked.c_str(), (m_work / "second name.jpg").c_str()), 0);
  const Case cases[] = {
      {"gone",
       {"set", m_work / "gone.txt", "--target", "modified"},
       "ERR:FILEACCESS " + (m_work / "gone.txt") + ": not found"},
      {"locked",
       {"set", locked, "--target", "modified"},
       "ERR:WRITEPROTECTED " + locked + ": read-only"},
      {"hard link",
       {"set", linked, "--target", "exifdto", "--add-missing"},
       "ERR:EXIFWRITE " + linked + ": hard link: not written anew"},
      {"before 1601",
       {"set", text, "--target", "modified", "--date", "1500-01-01"},
       "ERR:FILEACCESS " + text + ": date outside what this file system stores"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Adds the default date only where a case has none, so the "before 1601" case keeps its own.
    if (std::find(args.begin(), args.end(), "--date") == args.end()) {
      args.insert(args.end(), {"--date", "2015-06-07"});
    }
    args.push_back("--yes");
    const CliResult result = run(args);
    EXPECT_EQ(result.status, 1);
    // The "\n" makes the reason the last thing on its line.
    EXPECT_THAT(result.err, HasSubstr(c.line + "\n"));
  }
}

TEST_F(ExitStatusTest, HelpAndVersionGoToStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string begins;
  };
  // Global help, help for one command, the short -h, and the version.
  for (const Case& c :
       {Case{{"--help"}, "Usage: tavik-cli COMMAND"},
        Case{{"set-tree", "--help"}, "Usage: tavik-cli set-tree"},
        Case{{"show", "-h"}, "Usage: tavik-cli show"}, Case{{"--version"}, "tavik-cli "}}) {
    SCOPED_TRACE(c.args[0]);
    const CliResult result = run(c.args);
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, StartsWith(c.begins));
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(ExitStatusTest, TheDefaultSettingsAreReadNeverWrittenAndFlagsOverrideThem) {
  // Source and target "last access" instead of "modified".
  const std::string ini = m_work.writeFile(
      "config/Tavik/Tavik.ini",
      bytesOf("[Tavik Settings]\r\nOptSource_Modified=0\r\nOptSource_Access=1\r\n"));
  // Fixed times let the test prove later that the settings file was never rewritten.
  setTimes(ini, utc(2019, 1, 1, 0, 0, 0), utc(2019, 1, 1, 0, 0, 0));
  const auto iniBefore = readWholeFile(ini);

  // Under these settings the access time changes and the modified time stays as it was.
  EXPECT_EQ(run({"set", "a.txt", "--date", "2021-05-06"}).status, 0);
  EXPECT_EQ(modifiedOf("a.txt"), utc(2020, 1, 2, 3, 4, 5));
  EXPECT_EQ(accessedOf("a.txt"), utc(2021, 5, 6, 2, 4, 5));

  // --source on the command line overrides the settings, and now the modified time changes.
  EXPECT_EQ(run({"set", "a.txt", "--date", "2021-05-06", "--source", "modified"}).status, 0);
  EXPECT_EQ(modifiedOf("a.txt"), utc(2021, 5, 6, 2, 4, 5));

  // The ini's bytes and modified time are both unchanged, so it was only read.
  EXPECT_EQ(readWholeFile(ini), iniBefore);
  EXPECT_EQ(statTimes(ini).modified, utc(2019, 1, 1, 0, 0, 0));
}

TEST_F(ExitStatusTest, ANamedSettingsFileOrNoneReplacesTheDefaultOne) {
  m_work.writeFile("config/Tavik/Tavik.ini",
                   bytesOf("[Tavik Settings]\r\nOptSource_Modified=0\r\nOptSource_Access=1\r\n"));
  m_work.writeFile("created.ini",
                   bytesOf("[Tavik Settings]\r\nOptSource_Modified=0\r\nOptSource_Created=1\r\n"
                           "OptTarget_Source=0\r\nOptTarget_Modified=1\r\n"));
  m_work.writeFile("other.txt", bytesOf("no section here"));

  // --no-settings ignores the default ini, so the modified time changes as it does without
  // settings.
  EXPECT_EQ(run({"set", "a.txt", "--date", "2021-05-06", "--no-settings"}).status, 0);
  EXPECT_EQ(modifiedOf("a.txt"), utc(2021, 5, 6, 2, 4, 5));

  // With created.ini as the settings, the modified time is the target and takes the new date.
  EXPECT_EQ(run({"set", "t/b.txt", "--date", "2022-05-06", "--settings", "created.ini"}).status, 0);
  EXPECT_EQ(modifiedOf("t/b.txt"), utc(2022, 5, 6, 2, 4, 5));
  EXPECT_EQ(accessedOf("t/b.txt"), utc(2020, 1, 3, 3, 4, 5));

  // A file without the settings section is refused as a usage error.
  const CliResult wrong = run({"set", "a.txt", "--date", "2021-05-06", "--settings", "other.txt"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_THAT(wrong.err, HasSubstr("not a settings file"));
}

}  // namespace
}  // namespace tavik::testing
