// A file of ISO boxes is a photo or a movie by the brands of its file type box, and every command
// tells it the same way: show --exif lists a photo's EXIF tags or a movie's header times,
// set-tree and export-csv take the date taken from the photo's EXIF data or from the movie's
// creation time. Each file holds both, so the date each command finds says how it told the file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "ContainerFixture.h"
#include "JpegFixture.h"
#include "media/containers/Brands.h"

namespace tavik::testing {
namespace {

constexpr std::uint64_t kQuickTimeEpochToUnix = 2'082'844'800;

struct BrandCase {
  std::string name;  // of the file
  Bytes file;
  bool photo;
};

Bytes bigEndian32(std::uint64_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// A file of brand `brand` (compatible brands "mif1", `brand`, "miaf") that holds a photo's EXIF
// data twice (a HEIF EXIF item, Canon's CR3 boxes), with the date taken 2004-01-02 03:04:05, and a
// movie created 2019-07-24 08:25:57 UTC.
Bytes photoAndMovie(const std::string& brand) {
  HeifLayout layout;
  layout.brand = brand;
  layout.construction = 1;  // the EXIF item in `idat`: nothing depends on what follows
  TiffBuilder ifd0(false);
  ifd0.ascii(ifd0.addDirectory(), 0x0132, "2005:07:15 14:03:09");
  TiffBuilder exif(false);
  exif.ascii(exif.addDirectory(), 0x9003, "2004:01:02 03:04:05");
  const std::uint64_t created = utc(2019, 7, 24, 8, 25, 57).seconds + kQuickTimeEpochToUnix;
  Bytes header = concat({Bytes(4, 0), bigEndian32(created), bigEndian32(created)});
  header.resize(100, 0);
  const Bytes canon =
      uuidBox(canonUuid(), concat({box("CMT1", ifd0.build()), box("CMT2", exif.build())}));
  return concat(
      {heifFile(exifTiff(), layout).bytes, box("moov", concat({box("mvhd", header), canon}))});
}

std::string fileName(std::string_view brand) {
  std::string name(brand);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

std::vector<BrandCase> brandCases() {
  std::vector<BrandCase> cases;
  for (const media::Brand& brand : media::kBrands) {
    cases.push_back({fileName(brand.name), photoAndMovie(std::string(brand.name)),
                     brand.holds == media::BrandHolds::StillImage});
  }
  // A brand of no table: a still image brand among the compatible ones makes a photo, else a
  // movie.
  cases.push_back({"other-with-mif1", photoAndMovie("abcd"), true});
  Bytes alone = photoAndMovie("abcd");
  const std::size_t compatible = find(alone, "mif1");
  for (std::size_t at = compatible; at < compatible + 12; at += 4) {
    std::copy_n("abcd", 4, alone.begin() + static_cast<std::ptrdiff_t>(at));
  }
  cases.push_back({"other-alone", alone, false});
  return cases;
}

// The lines of `show`'s text output by the item they belong to.
std::map<std::string, std::string> blocksByItem(const std::string& out) {
  std::map<std::string, std::string> blocks;
  std::string item;
  for (const std::string& line : linesOf(out)) {
    if (!line.empty() && line[0] != ' ') {
      item = line;
    } else {
      blocks[item] += line + "\n";
    }
  }
  return blocks;
}

class FileTypeBrands : public CliFixture {};

TEST_F(FileTypeBrands, ShowSetTreeAndExportCsvTellEachBrandAlike) {
  const std::vector<BrandCase> cases = brandCases();
  std::vector<std::string> args = {"show", "--exif"};
  for (const BrandCase& c : cases) {
    args.push_back(file("b/" + c.name, c.file, utc(2022, 1, 1, 12, 0, 0)));
  }
  const CliResult shown = run(args);
  ASSERT_EQ(shown.status, 0) << shown.err;
  const CliResult exported = run({"export-csv", "b", "dates.csv", "--target", "exifdto", "--yes"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const Bytes written = readWholeFile(m_work / "dates.csv");
  const std::string csv(written.begin(), written.end());
  const CliResult set = run(
      {"set-tree", "b", "--yes", "--original-time", "--source", "exifdto", "--target", "modified"});
  ASSERT_EQ(set.status, 0) << set.err;

  const std::map<std::string, std::string> blocks = blocksByItem(shown.out);
  for (const BrandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_work / ("b/" + c.name);
    ASSERT_TRUE(blocks.contains(path));
    const std::string& block = blocks.at(path);
    EXPECT_EQ(block.find("0x9003 DateTimeOriginal: 2004:01:02 03:04:05") != std::string::npos,
              c.photo);
    EXPECT_EQ(
        block.find("Movie header creation time: 2019-07-24 08:25:57 UTC") != std::string::npos,
        !c.photo);
    EXPECT_NE(
        csv.find("\"" + path + "\",\"" + (c.photo ? "20040102030405" : "20190724102557") + "\""),
        std::string::npos);
    EXPECT_EQ(modifiedOf("b/" + c.name),
              c.photo ? utc(2004, 1, 2, 2, 4, 5) : utc(2019, 7, 24, 8, 25, 57));
  }
}

}  // namespace
}  // namespace tavik::testing
