// The public sample photos beyond JPEG through the command line: their dates as the samples'
// facts give them, and the date taken changed in place, only its own bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "CliFixture.h"

namespace tavik::testing {
namespace {

struct Sample {
  const char* file;
  const char* datesRow;     // exifdt, exifdto, exifdtd as the CSV cells show them
  std::size_t dateTakenAt;  // file offset of the DateTimeOriginal text
  const char* dateTaken;    // its text after the change
};

const Sample kSamples[] = {
    // The iPhone's dates carry the offset -04:00: 18:39:11 there is 00:39:11 in Berlin, and
    // 04:05:06 in Berlin in winter is 23:05:06 there the day before.
    {"P1_apple-iphone_heic.heic", "\"20200505003911\",\"20200505003911\",\"20200505003911\"", 3993,
     "2001:02:02 23:05:06"},
    {"P2_avif.avif", "\"20151011144144\",\"20151011144144\",\"20151011144144\"", 256675,
     "2001:02:03 04:05:06"},
    {"P3_htc-desire.webp", "\"\",\"20110506095948\",\"20110506095948\"", 46100,
     "2001:02:03 04:05:06"},
    {"P6_tiff.tif", "\"20130515094230\",\"20100930160606\",\"20100930160606\"", 1849078,
     "2001:02:03 04:05:06"},
};

// Named by its file, so that test names stay the same from build to build.
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.file; }

class PhotoContainersTest : public CliFixture, public ::testing::WithParamInterface<Sample> {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("TAVIK_SAMPLES");
    const std::string media = folder != nullptr ? std::string(folder) + "/media/" : "";
    if (media.empty() || !std::filesystem::exists(media + GetParam().file)) {
      GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
    }
    m_path = file(std::string("p/") + GetParam().file, readWholeFile(media + GetParam().file),
                  utc(2022, 1, 1, 12, 0, 0));
    ::chmod(m_path.c_str(), 0644);
  }
  std::string m_path;
};

TEST_P(PhotoContainersTest, ShowsTheDatesOfTheSample) {
  const CliResult result = run({"show", "--format", "csv", m_path});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(linesOf(result.out).back(), ::testing::EndsWith(GetParam().datesRow));
}

TEST_P(PhotoContainersTest, TheDateTakenChangesInPlaceAndNothingElse) {
  const auto before = readWholeFile(m_path);
  struct stat st {};
  ::stat(m_path.c_str(), &st);
  const ino_t inode = st.st_ino;
  const CliResult result = run({"set", m_path, "--source", "exifdto", "--target", "source",
                                "--date", "2001-02-03", "--time", "04:05:06"});
  ASSERT_EQ(result.status, 0) << result.err;
  const auto after = readWholeFile(m_path);
  ASSERT_EQ(after.size(), before.size());
  ::stat(m_path.c_str(), &st);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(modifiedOf(std::string("p/") + GetParam().file), utc(2022, 1, 1, 12, 0, 0));
  const std::string text(after.begin() + static_cast<std::ptrdiff_t>(GetParam().dateTakenAt),
                         after.begin() + static_cast<std::ptrdiff_t>(GetParam().dateTakenAt) + 19);
  EXPECT_EQ(text, GetParam().dateTaken);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    // Every copy of the tag may have changed: each is a date text of 19 bytes that now reads
    // the new date; and its fraction of a second, now none.
    const std::size_t start = i;
    while (i < before.size() && before[i] != after[i]) ++i;
    const std::string changed(after.begin() + static_cast<std::ptrdiff_t>(start),
                              after.begin() + static_cast<std::ptrdiff_t>(i));
    const bool fraction = changed.find_first_not_of('0') == std::string::npos;
    EXPECT_TRUE(fraction || std::string(GetParam().dateTaken).find(changed) != std::string::npos)
        << "bytes " << start << " to " << i << " changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, PhotoContainersTest, ::testing::ValuesIn(kSamples),
                         [](const auto& test) {
                           std::string name(test.param.file, 2);
                           return name;
                         });

}  // namespace
}  // namespace tavik::testing
