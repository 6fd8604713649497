// A backup taken with --backup and read back with import-csv puts every byte back that the run
// wrote, in every container the public samples hold: the EXIF texts, their XMP copies, the
// header times of videos, dates added to a JPEG.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

struct RoundTrip {
  std::string file;  // below the samples folder
  bool addMissing = false;
};

void PrintTo(const RoundTrip& c, std::ostream* out) {
  *out << c.file << (c.addMissing ? " --add-missing" : "");
}

std::string samplesFolder() {
  const char* folder = std::getenv("TAVIK_SAMPLES");
  return folder != nullptr ? folder : "";
}

std::vector<RoundTrip> sampleRoundTrips() {
  std::vector<RoundTrip> cases;
  const std::filesystem::path root = samplesFolder();
  if (root.empty() || !std::filesystem::exists(root)) return cases;
  for (const auto& folder : {root, root / "media"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      const std::string name = std::filesystem::relative(entry.path(), root).string();
      cases.push_back({name, false});
      if (entry.path().extension() == ".jpg") cases.push_back({name, true});
    }
  }
  std::sort(cases.begin(), cases.end(), [](const RoundTrip& a, const RoundTrip& b) {
    return std::tie(a.file, a.addMissing) < std::tie(b.file, b.addMissing);
  });
  return cases;
}

class ByteExactRestoreTest : public CliFixture, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ByteExactRestoreTest, TheBackupPutsBackEveryByteTheRunWrote) {
  const RoundTrip& c = GetParam();
  const auto original = readWholeFile(samplesFolder() + "/" + c.file);
  const std::string path = file("p/sample", original, utc(2022, 1, 1, 12, 0, 0));
  ::chmod(path.c_str(), 0644);
  std::vector<std::string> args = {"set",
                                   path,
                                   "--backup",
                                   "b.csv",
                                   "--date",
                                   "2015-06-07",
                                   "--time",
                                   "08:09:10",
                                   "--yes",
                                   "--target",
                                   "exifdt,exifdto,exifdtd"};
  if (c.addMissing) args.push_back("--add-missing");
  const CliResult set = run(args);
  ASSERT_THAT(set.status, ::testing::AnyOf(0, 1)) << set.err;
  const bool changed = readWholeFile(path) != original;

  const CliResult restored = run({"import-csv", "b.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_THAT(restored.err, ::testing::Not(HasSubstr("could not be put back")));
  EXPECT_EQ(readWholeFile(path), original) << (changed ? "changed, then restored" : "unchanged");
  EXPECT_EQ(modifiedOf("p/sample"), utc(2022, 1, 1, 12, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(PublicSamples, ByteExactRestoreTest,
                         ::testing::ValuesIn(sampleRoundTrips()));
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ByteExactRestoreTest);

class RestoreFallbackTest : public CliFixture {};

TEST_F(RestoreFallbackTest, AFileChangedSinceTheRunGetsItsDatesAndTheLogSaysWhy) {
  const std::string path = photo("p/a.jpg", utc(2022, 1, 1, 12, 0, 0));
  const auto original = readWholeFile(path);
  ASSERT_EQ(run({"set", path, "--backup", "b.csv", "--date", "2015-06-07", "--time", "08:09:10",
                 "--yes", "--target", "exifdto"})
                .status,
            0);
  // Another program writes the date taken again after the run.
  auto edited = readWholeFile(path);
  const std::size_t text = find(edited, "2015:06:07 08:09:10");
  ASSERT_NE(text, std::string::npos);
  edited[text + 3] = '6';
  m_work.writeFile("p/a.jpg", edited);

  const CliResult restored = run({"import-csv", "b.csv", "--yes"});
  EXPECT_EQ(restored.status, 0) << restored.err;
  EXPECT_THAT(restored.out + restored.err, HasSubstr("could not be put back (the file changed "
                                                     "after Tavik wrote it)"));
  EXPECT_EQ(readWholeFile(path), original);  // the date taken's own text was all that changed
}

}  // namespace
}  // namespace tavik::testing
