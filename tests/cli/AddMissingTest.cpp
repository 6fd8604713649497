// EXIF dates added to a JPEG that lacks them (--add-missing): a new EXIF section when there is
// none, a directory written anew behind the section when a tag is missing, every other byte of
// the file kept; and without the option, the write counted as failed with the file untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class AddMissingTest : public CliFixture {
 protected:
  CliResult setDates(const std::string& path, const std::string& targets, bool addMissing) {
    std::vector<std::string> args{"set",        path,     "--target", targets, "--date",
                                  "2001-02-03", "--time", "04:05:06", "--yes"};
    if (addMissing) args.push_back("--add-missing");
    return run(args);
  }
  std::string datesRow(const std::string& path) {
    const CliResult shown = run({"show", "--format", "csv", path});
    EXPECT_EQ(shown.status, 0) << shown.err;
    return linesOf(shown.out).back();
  }
};

// The length of the JPEG section whose marker lies at `at`, marker and length field included.
std::size_t sectionLength(const Bytes& jpeg, std::size_t at) {
  return 2 + static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
}

// `bytes` without the `count` bytes from `at`.
Bytes without(const Bytes& bytes, std::size_t at, std::size_t count) {
  Bytes rest(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  rest.insert(rest.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + count), bytes.end());
  return rest;
}

TEST_F(AddMissingTest, AJpegWithoutExifGetsASectionBehindItsJfifHoldingTheTargets) {
  const Bytes before = jpegFile({app0Jfif(), app2(), comment("kept")});
  const std::string path = file("chat.jpg", before, utc(2022, 1, 1, 12, 0, 0));
  ::chmod(path.c_str(), 0640);

  const CliResult result = setDates(path, "exifdto,exifdtd", true);
  ASSERT_EQ(result.status, 0) << result.err;
  // Tags about to be added were not missing: no error line for them. The summary says the
  // file is a new one.
  EXPECT_THAT(result.err, ::testing::Not(HasSubstr("ERR:")));
  EXPECT_THAT(result.out, HasSubstr("without errors.\n- One file was written anew, as its metadata "
                                    "could not change in place.\n"));

  const Bytes after = readWholeFile(path);
  const std::size_t exifAt = 2 + sectionLength(before, 2);  // behind SOI and the JFIF section
  ASSERT_GT(after.size(), exifAt + 10);
  EXPECT_EQ(after[exifAt], 0xFF);
  EXPECT_EQ(after[exifAt + 1], 0xE1);
  EXPECT_EQ(std::string(after.begin() + static_cast<std::ptrdiff_t>(exifAt) + 4,
                        after.begin() + static_cast<std::ptrdiff_t>(exifAt) + 8),
            "Exif");
  // Everything else, the picture data included, byte for byte.
  EXPECT_EQ(without(after, exifAt, sectionLength(after, exifAt)), before);
  EXPECT_THAT(datesRow(path), EndsWith(R"("","20010203040506","20010203040506")"));

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(modifiedOf("chat.jpg"), utc(2022, 1, 1, 12, 0, 0));
}

TEST_F(AddMissingTest, ASectionLackingTheDateTakenGetsItAndKeepsEveryByteWhereItWas) {
  // The EXIF directory's pointer of either format a directory offset has: LONG or IFD.
  for (const std::uint16_t pointerFormat : {std::uint16_t{4}, std::uint16_t{13}}) {
    SCOPED_TRACE(pointerFormat);
    ExifSpec layout;
    layout.original.reset();
    layout.pointerFormat = pointerFormat;
    const Bytes before = exifJpeg(layout, true);
    const std::string path =
        file("scan" + std::to_string(pointerFormat) + ".jpg", before, utc(2022, 1, 1, 12, 0, 0));

    const CliResult result = setDates(path, "exifdt,exifdto", true);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.err, ::testing::Not(HasSubstr("ERR:")));

    // DateTime was there and is patched; DateTimeOriginal is new; DateTimeDigitized untouched.
    EXPECT_THAT(datesRow(path), EndsWith(R"("20010203040506","20010203040506","20030607080910")"));
    const Bytes after = readWholeFile(path);
    const std::size_t exifAt = 2 + sectionLength(before, 2);
    const std::size_t oldLength = sectionLength(before, exifAt);
    const std::size_t newLength = sectionLength(after, exifAt);
    ASSERT_GT(newLength, oldLength);
    // Behind the section, the rest of the file as it was.
    EXPECT_EQ(
        Bytes(after.begin() + static_cast<std::ptrdiff_t>(exifAt + newLength), after.end()),
        Bytes(before.begin() + static_cast<std::ptrdiff_t>(exifAt + oldLength), before.end()));
    // Inside it, the old bytes keep their places: only the length field, the patched DateTime
    // text and the one offset that now names the directory written anew differ.
    std::size_t changed = 0;
    for (std::size_t i = exifAt + 4; i < exifAt + oldLength; ++i) {
      if (before[i] != after[i]) ++changed;
    }
    EXPECT_LE(changed, 19u + 4u);
    EXPECT_EQ(find(after, "2005:07:15 14:03:09"), std::string::npos);
    EXPECT_NE(find(after, "2003:06:07 08:09:10"), std::string::npos);
  }
}

TEST_F(AddMissingTest, WithoutTheOptionAMissingTargetIsAFailedWriteAndTheFileStaysAsItWas) {
  const Bytes plain = jpegFile({app0Jfif()});
  ExifSpec layout;
  layout.original.reset();
  const Bytes lacking = exifJpeg(layout);
  const std::string plainPath = file("plain.jpg", plain, utc(2022, 1, 1, 12, 0, 0));
  const std::string lackingPath = file("lacking.jpg", lacking, utc(2022, 1, 1, 12, 0, 0));

  for (const std::string& path : {plainPath, lackingPath}) {
    const CliResult result = setDates(path, "exifdto", false);
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_THAT(result.err, HasSubstr("ERR:EXIFWRITE " + path));
  }
  EXPECT_EQ(readWholeFile(plainPath), plain);
  EXPECT_EQ(readWholeFile(lackingPath), lacking);
}

TEST_F(AddMissingTest, ANonJpegPhotoLackingATagIsStillAFailedWrite) {
  // A TIFF file holds its directories among the image data: it takes no tags, only patches.
  ExifSpec layout;
  layout.original.reset();
  const Bytes tiff = exifTiff(layout);
  const std::string path = file("lacking.tif", tiff, utc(2022, 1, 1, 12, 0, 0));
  const CliResult result = setDates(path, "exifdto", true);
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("ERR:EXIFWRITE"));
  EXPECT_EQ(readWholeFile(path), tiff);
}

// Real photos: one without any EXIF data behind its JFIF section and a Casio APP1 that is not
// EXIF, one with only DateTimeOriginal and a maker note whose offsets must not move.
struct SamplePhoto {
  const char* file;
  const char* datesBefore;  // exifdt, exifdto, exifdtd as the CSV cells show them
  const char* datesAfter;
};

const SamplePhoto kSamplePhotos[] = {
    {"09_casio-qv7000sx_qvci-app1_no-exif.jpg", R"("","","")",
     R"("20010203040506","","20010203040506")"},
    {"19_minolta-dimage-ex_kodak-style-mnote_fpxr.jpg", R"("","19990127121314","")",
     R"("20010203040506","19990127121314","20010203040506")"},
};

void PrintTo(const SamplePhoto& sample, std::ostream* out) { *out << sample.file; }

class AddMissingSampleTest : public AddMissingTest,
                             public ::testing::WithParamInterface<SamplePhoto> {
 protected:
  void SetUp() override {
    const char* folder = std::getenv("TAVIK_SAMPLES");
    const std::string sample =
        folder != nullptr ? std::string(folder) + "/" + GetParam().file : std::string();
    if (sample.empty() || !std::filesystem::exists(sample)) {
      GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
    }
    m_path = file(GetParam().file, readWholeFile(sample), utc(2022, 1, 1, 12, 0, 0));
  }
  std::string m_path;
};

TEST_P(AddMissingSampleTest, TheMissingDatesAreAddedAndThePictureAndTagsStayTheSame) {
  const Bytes before = readWholeFile(m_path);
  EXPECT_THAT(datesRow(m_path), EndsWith(GetParam().datesBefore));
  const CliResult tagsBefore = run({"show", "--exif", m_path});

  // The date taken is no target: 19 keeps its text, 09 stays without one.
  const CliResult result = setDates(m_path, "exifdt,exifdtd", true);
  ASSERT_EQ(result.status, 0) << result.err;

  const Bytes after = readWholeFile(m_path);
  EXPECT_THAT(datesRow(m_path), EndsWith(GetParam().datesAfter));
  const Bytes pixels = decodedPixels(before);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(decodedPixels(after), pixels);
  // Every tag of before, the maker note's included, still reads the same.
  const CliResult tagsAfter = run({"show", "--exif", m_path});
  for (const std::string& line : linesOf(tagsBefore.out)) {
    const bool tag = line.starts_with("    0x");
    const bool changed = line.starts_with("    0x0132 ") || line.starts_with("    0x9004 ") ||
                         line.starts_with("    0x8769 ");  // the EXIF directory moved
    if (tag && !changed) {
      EXPECT_THAT(linesOf(tagsAfter.out), ::testing::Contains(line));
    }
  }
  // Behind the EXIF section the file is the same byte for byte.
  const std::size_t tail = 4000;
  ASSERT_GT(before.size(), tail);
  EXPECT_EQ(Bytes(after.end() - tail, after.end()), Bytes(before.end() - tail, before.end()));
}

INSTANTIATE_TEST_SUITE_P(Samples, AddMissingSampleTest, ::testing::ValuesIn(kSamplePhotos),
                         [](const auto& test) { return std::string(test.param.file, 2); });

}  // namespace
}  // namespace tavik::testing
