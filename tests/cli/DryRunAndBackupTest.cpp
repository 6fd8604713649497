// --dry-run changes nothing on disk but tells what would change; --backup writes the old dates
// so that import-csv puts them back exactly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

// One parameter of the suites below. expectedLines may hold "@/", which withWork turns into the
// working folder.
struct Job {
  const char* name;
  std::vector<std::string> args;           // run in the working folder, on the tree "t" (and "u")
  std::vector<std::string> expectedLines;  // lines of the dry run's report
};

// Named by its name, so that test names stay the same from build to build.
void PrintTo(const Job& c, std::ostream* out) { *out << c.name; }

// A tree of a photo, text files, a read-only file and a second tree to copy into.
class JobTest : public CliFixture, public ::testing::WithParamInterface<Job> {
 protected:
  // t holds a photo, two text files (one in sub) and ro.txt without owner write. u holds a.txt and
  // sub/b.txt, which copy-dates pairs by name and size. in.csv sets t/a.txt. Both trees are
  // settled so that snapshots compare exactly.
  void SetUp() override {
    photo("t/photo.jpg", utc(2020, 1, 2, 3, 4, 5));
    textFile("t/a.txt", utc(2020, 2, 3, 4, 5, 6));
    textFile("t/sub/b.txt", utc(2020, 3, 4, 5, 6, 7));
    const std::string ro = textFile("t/ro.txt", utc(2020, 4, 5, 6, 7, 8));
    std::filesystem::permissions(ro, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    textFile("u/a.txt", utc(2010, 1, 1, 0, 0, 0));
    textFile("u/sub/b.txt", utc(2010, 1, 1, 0, 0, 0));
    m_work.writeFile("in.csv", bytesOf("\"file\",\"modified\"\r\n\"" + (m_work / "t/a.txt") +
                                       "\",\"20210506070809\"\r\n"));
    settle("t");
    settle("u");
  }

  std::vector<std::string> withWork(const std::vector<std::string>& lines) const {
    std::vector<std::string> result;
    for (std::string line : lines) {
      // Replaces the "@" of each "@/" with the working folder, so "@/t/a.txt" becomes
      // m_work.path() + "/t/a.txt". The search goes on from where the path was put in.
      for (auto at = line.find("@/"); at != std::string::npos; at = line.find("@/", at)) {
        line.replace(at, 1, m_work.path());
      }
      result.push_back(line);
    }
    return result;
  }

  // t's items keep their own keys, with "." for t itself. u's items get "u/" in front, so u itself
  // is "u/.".
  std::map<std::string, ItemState> trees() const {
    auto items = snapshot(m_work / "t");
    for (auto& [path, state] : snapshot(m_work / "u")) items["u/" + path] = state;
    return items;
  }
};

// Jobs that change dates.
const Job kDateJobs[] = {
    {"SetTree",
     {"set-tree", "t", "--date", "2021-05-06", "--time", "07:08:09"},
     {"@/t/sub/b.txt\tmodified 04.03.2020 06:06:07 -> 06.05.2021 07:08:09",
      "@/t/a.txt\tmodified 03.02.2020 05:05:06 -> 06.05.2021 07:08:09",
      "@/t/photo.jpg\tmodified 02.01.2020 04:04:05 -> 06.05.2021 07:08:09",
      "4 files and 0 directories have been processed, but with errors:",
      "- One file was write-protected."}},
    {"ExifShift",
     {"set-tree", "t", "--original-time", "--source", "each", "--target", "exifdt,exifdto,exifdtd",
      "--increase", "1h"},
     {"@/t/photo.jpg\texifdt 15.07.2005 14:03:09 -> 15.07.2005 15:03:09\t"
      "exifdto 02.01.2004 03:04:05 -> 02.01.2004 04:04:05\t"
      "exifdtd 07.06.2003 08:09:10 -> 07.06.2003 09:09:10"}},
    {"Set",
     {"set", "t/photo.jpg", "t/a.txt", "--date", "2004-01-02"},
     {"@/t/photo.jpg\tmodified 02.01.2020 04:04:05 -> 02.01.2004 04:04:05",
      "@/t/a.txt\tmodified 03.02.2020 05:05:06 -> 02.01.2004 05:05:06",
      "2 files and 0 directories have been processed without errors."}},
    {"DirDates",
     {"dir-dates", "--newest", "t"},
     {"@/t/sub/\tmodified 04.03.2019 06:06:07 -> 04.03.2020 06:06:07",
      "@/t/\tmodified 04.03.2019 06:06:07 -> 05.04.2020 08:07:08"}},
    {"CopyDates",
     {"copy-dates", "--by-name-size", "u", "t"},
     {"@/t/a.txt\tmodified 03.02.2020 05:05:06 -> 01.01.2010 01:00:00",
      "@/t/sub/b.txt\tmodified 04.03.2020 06:06:07 -> 01.01.2010 01:00:00"}},
    {"ImportCsv",
     {"import-csv", "in.csv"},
     {"@/t/a.txt\tmodified 03.02.2020 05:05:06 -> 06.05.2021 07:08:09"}},
};

// ExportCsv is added only here. It changes no item in t or u, so the backup suite, which needs a
// change, leaves it out.
std::vector<Job> everyJob() {
  std::vector<Job> jobs(std::begin(kDateJobs), std::end(kDateJobs));
  jobs.push_back({"ExportCsv", {"export-csv", "t", "out.csv"}, {}});
  return jobs;
}

// Gives each instance the job's name as its test name.
std::string jobName(const ::testing::TestParamInfo<Job>& job) { return job.param.name; }

using DryRunTest = JobTest;

TEST_P(DryRunTest, ChangesNoByteOrTimeAndReportsTheChanges) {
  const Job& job = GetParam();
  const auto before = trees();
  std::vector<std::string> args = job.args;
  args.insert(args.end(), {"--dry-run", "--yes"});
  const CliResult result = run(args);
  // Up to 1, since SetTree meets the read-only file and reports errors.
  EXPECT_LE(result.status, 1) << result.err;
  EXPECT_EQ(trees(), before);
  EXPECT_FALSE(std::filesystem::exists(m_work / "out.csv"));
  const auto lines = linesOf(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Dry run: nothing was written.");
  for (const std::string& expected : withWork(job.expectedLines)) {
    EXPECT_THAT(lines, ::testing::Contains(expected)) << result.out;
  }
}

TEST_P(DryRunTest, ReportsWhatTheRealRunThenDoes) {
  const Job& job = GetParam();
  std::vector<std::string> args = job.args;
  args.push_back("--yes");
  auto dry = args;
  dry.push_back("--dry-run");
  const CliResult trial = run(dry);
  const auto before = trees();
  const CliResult real = run(args);
  const auto after = trees();
  EXPECT_EQ(trial.status, real.status) << trial.err << real.err;
  // The dry run's output ends with everything the real run prints, followed by its own last line.
  EXPECT_TRUE(trial.out.ends_with(real.out + "Dry run: nothing was written.\n")) << trial.out;

  std::set<std::string> reported;
  for (const std::string& line : linesOf(trial.out)) {
    // Change lines are a path, a tab and the changes; the text before the first tab is collected.
    if (const auto tab = line.find('\t'); tab != std::string::npos) {
      reported.insert(line.substr(0, tab));
    }
  }
  std::set<std::string> changed;
  for (const auto& [key, state] : before) {
    if (after.at(key) == state) continue;
    // Keys are turned back into the printed paths. "." becomes m_work + "/t/.", then loses its "."
    // to end as ".../t/". Any directory gets a closing "/", so "sub" becomes ".../t/sub/".
    std::string path = key.starts_with("u/") ? m_work / key : m_work / ("t/" + key);
    if (path.ends_with("/.")) path.pop_back();
    if (state.directory && !path.ends_with("/")) path += '/';
    changed.insert(path);
  }
  EXPECT_EQ(reported, changed);
}

INSTANTIATE_TEST_SUITE_P(Jobs, DryRunTest, ::testing::ValuesIn(everyJob()), jobName);

using BackupTest = JobTest;

TEST_P(BackupTest, ImportOfTheBackupRestoresEveryChange) {
  const Job& job = GetParam();
  const auto before = trees();
  std::vector<std::string> args = job.args;
  args.insert(args.end(), {"--backup", "backup.csv", "--yes"});
  const CliResult changed = run(args);
  EXPECT_LE(changed.status, 1) << changed.err;
  // A backup of a run that changed nothing would prove nothing, so this must hold before the
  // import.
  ASSERT_NE(trees(), before) << changed.out << changed.err;

  const CliResult restored = run({"import-csv", "backup.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
  // The import of the backup must bring back every byte and time, EXIF content included.
  EXPECT_EQ(trees(), before);
}

INSTANTIATE_TEST_SUITE_P(Jobs, BackupTest, ::testing::ValuesIn(kDateJobs), jobName);

class BackupFileTest : public CliFixture {};

// b.txt already has the new date and is still written, so it is in the backup too. Old dates are
// written as local time with their UTC offset: 04:05:06 UTC in February becomes 05:05:06 +0100,
// and 05:08:09 UTC in May becomes 07:08:09 +0200.
TEST_F(BackupFileTest, HoldsEveryWrittenItemWithItsExactOldDates) {
  textFile("t/a.txt", utc(2020, 2, 3, 4, 5, 6));
  textFile("t/b.txt", utc(2021, 5, 6, 5, 8, 9));  // already has the date set below
  const CliResult result = run({"set-tree", "t", "--date", "2021-05-06", "--time", "07:08:09",
                                "--backup", "backup.csv", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto bytes = readWholeFile(m_work / "backup.csv");
  const std::string text(bytes.begin(), bytes.end());
  // Text files change no content: their content cells are empty.
  EXPECT_THAT(text, ::testing::StartsWith("\"file\",\"modified\",\"content\"\r\n"));
  EXPECT_THAT(text, HasSubstr("\"" + (m_work / "t/a.txt") + "\",\"20200203050506+0100\",\"\"\r\n"));
  EXPECT_THAT(text, HasSubstr("\"" + (m_work / "t/b.txt") + "\",\"20210506070809+0200\",\"\"\r\n"));
}

TEST_F(BackupFileTest, AnExistingBackupIsReplacedOnlyAfterAYes) {
  textFile("t/a.txt", utc(2020, 2, 3, 4, 5, 6));
  m_work.writeFile("backup.csv", bytesOf("keep me"));
  // Without --yes the question about the existing backup goes unanswered, so the run stops with
  // status 2 and changes neither the backup nor a.txt.
  const CliResult result = run({"set-tree", "t", "--date", "2021-05-06", "--backup", "backup.csv"});
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.err, HasSubstr("File exists, overwrite?"));
  EXPECT_EQ(readWholeFile(m_work / "backup.csv"), bytesOf("keep me"));
  EXPECT_EQ(modifiedOf("t/a.txt"), utc(2020, 2, 3, 4, 5, 6));
}

}  // namespace
}  // namespace tavik::testing
