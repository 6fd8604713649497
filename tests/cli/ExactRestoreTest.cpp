// A backup restores exactly what was there: every instant to the nanosecond, also in the hour
// that repeats when the clocks go back, and every path whatever its characters; and the CSV
// reader takes the files people and other tools write.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Adds a helper that writes CSV input into the work folder.
class ExactRestoreTest : public CliFixture {
 protected:
  std::string csv(const std::string& name, const std::string& content) {
    // Returns the full path that writeFile gives, which run arguments can use.
    return m_work.writeFile(name, bytesOf(content));
  }
};

TEST_F(ExactRestoreTest, ABackupPutsBackTheExactInstantInTheRepeatedHour) {
  // 2011-10-30 02:30:00.123456789 in Berlin, the second time (01:30 UTC, winter time).
  const platform::TimeStamp repeated{1'319'938'200, 123'456'789};
  // The creation time is only a placeholder; setTimes on the next line puts in the repeated-hour
  // instant.
  const std::string path = textFile("t/a.txt", utc(2000, 1, 1, 0, 0, 0));
  // The access stamp is 7 seconds and different nanoseconds later, so swapping the two times in
  // the backup or the restore would show.
  setTimes(path, repeated, platform::TimeStamp{repeated.seconds + 7, 987'654'321});
  const platform::ItemTimes before = statTimes(path);

  const CliResult changed = run({"set", "t/a.txt", "--date", "2020-01-02", "--time", "03:04:05",
                                 "--target", "modified,lastaccess", "--backup", "b.csv"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  // Makes sure the set really changed the time; otherwise the restore would pass without doing
  // anything.
  ASSERT_NE(statTimes(path).modified, before.modified);
  const auto backup = readWholeFile(m_work / "b.csv");
  // The +0100 marks the winter-time pass of 02:30; the summer-time pass would carry +0200, and the
  // nine fraction digits keep the nanoseconds.
  EXPECT_THAT(std::string(backup.begin(), backup.end()),
              HasSubstr("\"20111030023000.123456789+0100\",\"20111030023007.987654321+0100\""));

  const CliResult restored = run({"import-csv", "b.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(statTimes(path).modified, before.modified);
  EXPECT_EQ(statTimes(path).accessed, before.accessed);
}

TEST_F(ExactRestoreTest, PathsWithLineBreaksTabsAndQuotesAreRestored) {
  // The path holds LF, tab, quotes, a comma and CR, every character CSV treats specially, so the
  // backup must quote it and the reader must take it back unchanged.
  const std::string odd = "t/line\nbreak\ttab \"quoted\",comma\r.txt";
  const std::string path = textFile(odd, utc(2003, 4, 5, 6, 7, 8));
  const CliResult changed =
      run({"set-tree", "t", "--date", "2020-01-02", "--backup", "b.csv", "--yes"});
  ASSERT_EQ(changed.status, 0) << changed.err;
  // Guards that the set changed the date, so the restore has something to undo.
  ASSERT_NE(modifiedOf(odd), utc(2003, 4, 5, 6, 7, 8));
  const CliResult restored = run({"import-csv", "b.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(modifiedOf(odd), utc(2003, 4, 5, 6, 7, 8));
}

TEST_F(ExactRestoreTest, RestoringFilesWithoutExifLeavesTheirContentAlone) {
  photo("t/photo.jpg", utc(2010, 1, 1, 0, 0, 0));
  textFile("t/notes.txt", utc(2011, 2, 3, 4, 5, 6));
  // Taken before both runs; after the restore the tree must match it, contents included.
  const auto before = snapshot(m_work / "t");
  const CliResult changed = run({"set-tree", "t", "--date", "2020-01-02", "--target",
                                 "modified,exifdto", "--backup", "b.csv", "--yes"});
  // The run ends with status 1, yet it still writes b.csv, which the import below reads.
  EXPECT_EQ(changed.status, 1);  // the text file has no EXIF date to write
  const CliResult restored = run({"import-csv", "b.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
  // The restore must not try to write an EXIF date into the text file, which never had one.
  EXPECT_THAT(restored.err, Not(HasSubstr("ERR:EXIF")));
  EXPECT_THAT(restored.out, HasSubstr("without errors"));
  EXPECT_EQ(snapshot(m_work / "t"), before);
}

TEST_F(ExactRestoreTest, ExactExportsRoundTripAndPlainOnesKeepTheirForm) {
  const std::string path = textFile("t/a.txt", utc(2000, 1, 1, 0, 0, 0));
  setTimes(path, platform::TimeStamp{1'319'938'200, 5}, platform::TimeStamp{1'319'938'201, 0});
  settle("t");

  // The plain export drops the fraction and the offset; --exact keeps the 5 nanoseconds padded to
  // nine digits plus +0100.
  ASSERT_EQ(run({"export-csv", "t", "plain.csv", "--yes"}).status, 0);
  ASSERT_EQ(run({"export-csv", "t", "exact.csv", "--exact", "--yes"}).status, 0);
  const auto plain = readWholeFile(m_work / "plain.csv");
  const auto exact = readWholeFile(m_work / "exact.csv");
  EXPECT_THAT(std::string(plain.begin(), plain.end()), HasSubstr("\"20111030023000\""));
  EXPECT_THAT(std::string(exact.begin(), exact.end()),
              HasSubstr("\"20111030023000.000000005+0100\""));

  const auto before = snapshot(m_work / "t");
  // --dir-times also changes the directory, so the snapshot only matches if the exact import puts
  // directory times back too.
  ASSERT_EQ(run({"set-tree", "t", "--date", "2020-01-02", "--dir-times", "--yes"}).status, 0);
  const CliResult restored = run({"import-csv", "exact.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_EQ(snapshot(m_work / "t"), before);
}

TEST_F(ExactRestoreTest, CsvFilesFromOtherToolsAreRead) {
  textFile("t/a.txt", utc(2000, 1, 1, 0, 0, 0));
  m_work.makeDir("t/sub");
  const std::string a = m_work / "t/a.txt";
  const std::string sub = m_work / "t/sub";  // a directory named without its trailing '/'
  struct Case {
    const char* name;
    std::string content;
  };
  // The same data line with a byte-order mark and CR LF, with CR only, and with LF and no final
  // line end.
  const Case cases[] = {
      {"byte-order mark and CR LF",
       "\xEF\xBB\xBF\"file\",\"modified\"\r\n\"" + a + "\",\"20050505050505\"\r\n"},
      {"CR line ends only", "\"file\",\"modified\"\r\"" + a + "\",\"20050505050505\"\r"},
      {"LF line ends, no final line break",
       "\"file\",\"modified\"\n\"" + a + "\",\"20050505050505\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the time before each case, so each case's result stands on its own.
    setTimes(a, utc(2000, 1, 1, 0, 0, 0), utc(2000, 1, 1, 0, 0, 0));
    csv("in.csv", c.content);
    const CliResult result = run({"import-csv", "in.csv", "--yes"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The CSV's 05:05:05 local time in May, at +0200, is 03:05:05 UTC.
    EXPECT_EQ(modifiedOf("t/a.txt"), utc(2005, 5, 5, 3, 5, 5));
  }

  // A directory path without a trailing '/' is still taken as a directory, and the summary counts
  // it as one.
  csv("dir.csv", "\"file\",\"modified\"\r\n\"" + sub + "\",\"20060606060606\"\r\n");
  const CliResult dir = run({"import-csv", "dir.csv", "--yes"});
  EXPECT_EQ(dir.status, 0) << dir.err;
  EXPECT_THAT(dir.out, HasSubstr("0 files and one directory"));
  // 06:06:06 local time in June, at +0200, is 04:06:06 UTC.
  EXPECT_EQ(modifiedOf("t/sub"), utc(2006, 6, 6, 4, 6, 6));
}

TEST_F(ExactRestoreTest, LinesThatCannotBeAppliedSayWhy) {
  const std::string a = textFile("t/a.txt", utc(2000, 1, 1, 0, 0, 0));
  csv("in.csv", "\"file\",\"modified\"\r\n\"" + a + "\",\"20051305050505\"\r\n\"" + a + "\"\r\n\"" +
                    a + "\",\"20050505050505\r\n");
  const CliResult result = run({"import-csv", "in.csv", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("in.csv: invalid date in line 2"));
  EXPECT_THAT(result.err, HasSubstr("in.csv: invalid line 3"));
  EXPECT_THAT(result.err, HasSubstr("in.csv: invalid line 4"));  // its quote never closes
  // Every data line was invalid, so the file keeps its time.
  EXPECT_EQ(modifiedOf("t/a.txt"), utc(2000, 1, 1, 0, 0, 0));

  // A missing file is reported as one that cannot be opened, not as an empty one.
  const CliResult missing = run({"import-csv", "missing.csv", "--yes"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("missing.csv cannot be opened"));
  EXPECT_THAT(missing.err, Not(HasSubstr("empty")));
}

}  // namespace
}  // namespace tavik::testing
