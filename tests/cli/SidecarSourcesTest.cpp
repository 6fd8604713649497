// tavik-cli with the dates of sidecar files as the source, on real trees: a photo export's JSON
// files and XMP sidecars of both conventions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CliFixture.h"
#include "JpegFixture.h"

namespace tavik::testing {
namespace {

using ::testing::HasSubstr;

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class SidecarSourcesTest : public CliFixture {
 protected:
  void json(const std::string& name, const std::string& title, const std::string& timestamp) {
    file(name,
         bytesOf("{\n  \"title\": \"" + title +
                 "\",\n  \"creationTime\": {\"timestamp\": "
                 "\"1700000000\", \"formatted\": \"14.11.2023, 22:13:20 UTC\"},\n"
                 "  \"photoTakenTime\": {\"timestamp\": \"" +
                 timestamp + "\", \"formatted\": \"9. Feb. 2020, 17:47:20 UTC\"}\n}\n"),
         kBefore);
  }

  const platform::TimeStamp kBefore = utc(2024, 1, 2, 3, 4, 5);
};

TEST_F(SidecarSourcesTest, APhotoExportTreePairsEveryShapeOfNameAndReportsWhatDidNot) {
  photo("t/Photos/IMG_0001.jpg", kBefore);
  json("t/Photos/IMG_0001.jpg.supplemental-metadata.json", "IMG_0001.jpg", "1581270440");
  textFile("t/Photos/IMG_20190714_123456789_HDR.jpg", kBefore);
  json("t/Photos/IMG_20190714_123456789_HDR.jpg.supplemental-me.json",
       "IMG_20190714_123456789_HDR.jpg", "1563100000");
  textFile("t/Photos/image(1).png", kBefore);
  json("t/Photos/image.png.supplemental-metadata(1).json", "image.png", "1500000000");
  textFile("t/Photos/IMG_0002.jpg", kBefore);
  textFile("t/Photos/IMG_0002-bearbeitet.jpg", kBefore);
  json("t/Photos/IMG_0002.jpg.json", "IMG_0002.jpg", "1400000000");
  textFile("t/Photos/notes.txt", kBefore);
  json("t/Photos/gone.jpg.json", "gone.jpg", "1300000000");
  json("t/Photos/metadata.json", "Holiday", "1");
  settle("t");

  const std::vector<std::string> args = {"set-tree", "t",        "--source",
                                         "takeout",  "--target", "modified"};
  std::vector<std::string> dry = args;
  dry.insert(dry.end(), {"--dry-run", "--yes"});
  const CliResult report = run(dry);
  EXPECT_EQ(report.status, 1) << report.err;
  const std::string dir = m_work / "t/Photos/";
  // In the walk's order; Berlin's clock in winter and in summer.
  EXPECT_THAT(
      report.out,
      HasSubstr("Paired with a sidecar of the photo export:\n" + dir + "image(1).png\t" + dir +
                "image.png.supplemental-metadata(1).json\t14.07.2017 04:40:00\n" + dir +
                "IMG_0001.jpg\t" + dir +
                "IMG_0001.jpg.supplemental-metadata.json\t09.02.2020 18:47:20\n" + dir +
                "IMG_0002-bearbeitet.jpg\t" + dir + "IMG_0002.jpg.json\t13.05.2014 18:53:20\n" +
                dir + "IMG_0002.jpg\t" + dir + "IMG_0002.jpg.json\t13.05.2014 18:53:20\n" + dir +
                "IMG_20190714_123456789_HDR.jpg\t" + dir +
                "IMG_20190714_123456789_HDR.jpg.supplemental-me.json\t14.07.2019 12:26:40\n"
                "Without a sidecar:\n" +
                dir +
                "notes.txt\n"
                "Sidecars without a file:\n" +
                dir + "gone.jpg.json\n"));
  EXPECT_EQ(modifiedOf("t/Photos/IMG_0001.jpg"), kBefore);

  std::vector<std::string> real = args;
  real.push_back("--yes");
  const CliResult result = run(real);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out,
            "6 files and 0 directories have been processed, but with errors:\n"
            "- One file had no photo-export sidecar with a capture time.\n");
  EXPECT_THAT(result.err, HasSubstr("ERR:NOSOURCE " + dir +
                                    "notes.txt: no sidecar of the photo "
                                    "export"));
  const std::pair<const char*, platform::TimeStamp> expected[] = {
      {"IMG_0001.jpg", {1581270440, 0}},
      {"IMG_20190714_123456789_HDR.jpg", {1563100000, 0}},
      {"image(1).png", {1500000000, 0}},
      {"IMG_0002.jpg", {1400000000, 0}},
      {"IMG_0002-bearbeitet.jpg", {1400000000, 0}},
      {"notes.txt", kBefore},
      {"gone.jpg.json", kBefore},
      {"metadata.json", kBefore},
  };
  for (const auto& [name, time] : expected) {
    EXPECT_EQ(modifiedOf(std::string("t/Photos/") + name), time) << name;
  }
}

TEST_F(SidecarSourcesTest, ASidecarWithoutACaptureTimeSaysWhy) {
  const std::string broken = textFile("b/broken.jpg", kBefore);
  file("b/broken.jpg.json", bytesOf("not json"), kBefore);
  const std::string empty = textFile("b/empty.jpg", kBefore);
  file("b/empty.jpg.json", bytesOf("{\"title\": \"empty.jpg\"}"), kBefore);
  const CliResult result =
      run({"set-files", broken, empty, "--source", "takeout", "--target", "modified", "--yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.err, HasSubstr("ERR:NOSOURCE " + broken +
                                    ": its sidecar broken.jpg.json is no JSON file of the photo "
                                    "export"));
  EXPECT_THAT(result.err, HasSubstr("ERR:NOSOURCE " + empty +
                                    ": its sidecar empty.jpg.json holds no capture "
                                    "time"));
  EXPECT_EQ(modifiedOf("b/broken.jpg"), kBefore);
}

TEST_F(SidecarSourcesTest, TheZoneGivesPhotoClocksWithoutAnOffsetTheirWallTime) {
  struct Case {
    const char* zone;
    const char* clock;  // the EXIF date written for 17:47:20 UTC
  };
  const Case cases[] = {{"Asia/Tokyo", "2020:02:10 02:47:20"},
                        {"+05:30", "2020:02:09 23:17:20"},
                        {"America/New_York", "2020:02:09 12:47:20"},
                        {"", "2020:02:09 18:47:20"}};  // the computer's own: Berlin
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const std::string image = photo("z/IMG_0001.jpg", kBefore);
    json("z/IMG_0001.jpg.json", "IMG_0001.jpg", "1581270440");
    const CliResult result = run({"set-files", image, "--source", "takeout", "--target",
                                  "modified,exifdto", "--zone", c.zone, "--yes"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(find(readWholeFile(image), c.clock), std::string::npos);
    EXPECT_EQ(modifiedOf("z/IMG_0001.jpg"), (platform::TimeStamp{1581270440, 0}));
  }
  // Read in a zone: the photo's DateTimeOriginal 2004:01:02 03:04:05 in New York is 08:04:05 UTC.
  const std::string image = photo("z/read.jpg", kBefore);
  EXPECT_EQ(run({"set-files", image, "--original-time", "--source", "exifdto", "--target",
                 "modified", "--zone", "America/New_York", "--yes"})
                .status,
            0);
  EXPECT_EQ(modifiedOf("z/read.jpg"), utc(2004, 1, 2, 8, 4, 5));

  for (const char* zone : {"Mars/Olympus_Mons", "../../etc/passwd", "+15:00"}) {
    SCOPED_TRACE(zone);
    const CliResult refused = run({"set-files", image, "--source", "takeout", "--target",
                                   "modified", "--zone", zone, "--yes"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr("zone"));
  }
}

TEST_F(SidecarSourcesTest, XmpSidecarsOfBothConventionsGiveTheirDates) {
  const auto xmp = [&](const std::string& name, const std::string& properties) {
    file(name,
         bytesOf("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                 "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                 "rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" "
                 "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                 "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" " +
                 properties + "/></rdf:RDF></x:xmpmeta>\n"),
         kBefore);
  };
  textFile("s/raw.CR2", kBefore);
  xmp("s/raw.CR2.xmp", "exif:DateTimeOriginal=\"2019-07-14T10:11:12+02:00\"");
  textFile("s/lr.jpg", kBefore);
  xmp("s/lr.xmp", "xmp:CreateDate=\"2019-07-14T10:11:12\" photoshop:SidecarForExtension=\"JPG\"");
  textFile("s/day.jpg", kBefore);
  xmp("s/day.jpg.xmp", "photoshop:DateCreated=\"2019-07-16\"");
  textFile("s/none.jpg", kBefore);
  settle("s");

  const CliResult result =
      run({"set-tree", "s", "--source", "xmp-sidecar", "--target", "modified", "--yes"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out,
            "4 files and 0 directories have been processed, but with errors:\n"
            "- One file had no XMP sidecar with a date.\n");
  EXPECT_THAT(result.err,
              HasSubstr("ERR:NOSOURCE " + (m_work / "s/none.jpg") + ": no XMP sidecar"));
  EXPECT_EQ(modifiedOf("s/raw.CR2"), utc(2019, 7, 14, 8, 11, 12));
  EXPECT_EQ(modifiedOf("s/lr.jpg"), utc(2019, 7, 14, 8, 11, 12));  // 10:11:12 CEST
  EXPECT_EQ(modifiedOf("s/day.jpg"), utc(2019, 7, 16, 2, 4, 5));   // 04:04:05 CEST kept
  EXPECT_EQ(modifiedOf("s/raw.CR2.xmp"), kBefore);
}

// A sidecar as digiKam writes one: many fields of other tools around the dates.
const std::string kDigiKamSidecar =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:digiKam=\"http://www.digikam.org/ns/1.0/\"\n"
    "   exif:DateTimeOriginal=\"2019-07-14T10:11:12+02:00\"\n"
    "   xmp:Rating=\"4\"\n"
    "   digiKam:ColorLabel=\"3\">\n"
    "   <digiKam:TagsList><rdf:Seq><rdf:li>Holiday</rdf:li></rdf:Seq></digiKam:TagsList>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>";

TEST_F(SidecarSourcesTest, TheSidecarTargetChangesOnlyTheDatesOfSidecarsAndLeavesTheFiles) {
  const std::string raw = textFile("s/raw.CR2", kBefore);
  file("s/raw.CR2.xmp", bytesOf(kDigiKamSidecar), kBefore);
  const std::string fresh = textFile("s/new.jpg", kBefore);
  std::filesystem::permissions(raw, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  const std::vector<std::uint8_t> rawBytes = readWholeFile(raw);

  CliResult result = run({"set-files", raw, fresh, "--date", "2021-03-04", "--time", "05:06:07",
                          "--target", "xmp-sidecar", "--backup", m_work / "b.csv", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string expected = kDigiKamSidecar;
  // A date with its zone shows the new instant in that zone: 05:06:07 in Berlin's winter.
  expected.replace(expected.find("2019-07-14T10:11:12+02:00"), 25, "2021-03-04T06:06:07+02:00");
  EXPECT_EQ(textOf(readWholeFile(m_work / "s/raw.CR2.xmp")), expected);
  EXPECT_EQ(readWholeFile(raw), rawBytes);
  EXPECT_EQ(modifiedOf("s/raw.CR2"), kBefore);
  EXPECT_EQ(modifiedOf("s/raw.CR2.xmp"), kBefore) << "a sidecar keeps its times";
  EXPECT_THAT(result.err,
              HasSubstr("The XMP sidecar " + (m_work / "s/new.jpg.xmp") + " was created."));

  // The backup takes the changed sidecar back byte for byte.
  result = run({"import-csv", m_work / "b.csv", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(textOf(readWholeFile(m_work / "s/raw.CR2.xmp")), kDigiKamSidecar);

  // The new sidecar reads back; a shift moves each sidecar from its own date.
  result = run({"set-files", raw, fresh, "--source", "each", "--original-time", "--increase", "1h",
                "--target", "xmp-sidecar", "--yes"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_THAT(textOf(readWholeFile(m_work / "s/raw.CR2.xmp")),
              HasSubstr("exif:DateTimeOriginal=\"2019-07-14T11:11:12+02:00\""));
  EXPECT_EQ(
      run({"set-files", fresh, "--source", "xmp-sidecar", "--target", "modified", "--yes"}).status,
      0);
  EXPECT_EQ(modifiedOf("s/new.jpg"), utc(2021, 3, 4, 5, 6, 7));
}

}  // namespace
}  // namespace tavik::testing
