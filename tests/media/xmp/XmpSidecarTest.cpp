// XMP sidecar files: a photo manager shows the date it finds there, so the sidecar's dates must
// be read as the tools that wrote them meant, and a new date must reach each of them while every
// other byte of the file (other tools' fields, layout, line ends, padding) stays as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "media/xmp/XmpSidecar.h"

namespace tavik::media {
namespace {

using Name = XmpDateName;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// As digiKam writes it: a packet wrapper with padding, every simple property an attribute.
const std::string kDigiKam =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
    "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"\n"
    "    xmlns:digiKam=\"http://www.digikam.org/ns/1.0/\"\n"
    "    xmlns:MicrosoftPhoto=\"http://ns.microsoft.com/photo/1.0/\"\n"
    "    xmlns:lr=\"http://ns.adobe.com/lightroom/1.0/\"\n"
    "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
    "   exif:DateTimeOriginal=\"2019-07-24T11:25:40\"\n"
    "   exif:DateTimeDigitized=\"2019-07-24T11:25:40\"\n"
    "   tiff:Orientation=\"1\"\n"
    "   xmp:CreateDate=\"2019-07-24T11:25:40\"\n"
    "   xmp:ModifyDate=\"2019-07-24T11:25:40\"\n"
    "   xmp:MetadataDate=\"2023-03-01T10:00:00+01:00\"\n"
    "   xmp:Rating=\"3\"\n"
    "   photoshop:DateCreated=\"2019-07-24T11:25:40\"\n"
    "   digiKam:ColorLabel=\"0\"\n"
    "   MicrosoftPhoto:Rating=\"50\">\n"
    "   <digiKam:TagsList>\n"
    "    <rdf:Seq>\n"
    "     <rdf:li>Places/Lisbon</rdf:li>\n"
    "    </rdf:Seq>\n"
    "   </digiKam:TagsList>\n"
    "   <lr:hierarchicalSubject>\n"
    "    <rdf:Bag>\n"
    "     <rdf:li>Places|Lisbon</rdf:li>\n"
    "    </rdf:Bag>\n"
    "   </lr:hierarchicalSubject>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n" +
    std::string(100, ' ') + "\n" + std::string(100, ' ') + "\n<?xpacket end=\"w\"?>";

// As darktable writes it: an XML declaration, the capture date in EXIF's own form, the edit
// history as a sequence of structures.
const std::string kDarktable =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\n"
    "    xmlns:darktable=\"http://darktable.sf.net/\"\n"
    "   exif:DateTimeOriginal=\"2019:07:24 11:25:40.120\"\n"
    "   xmp:Rating=\"1\"\n"
    "   xmpMM:DerivedFrom=\"IMG_0042.CR2\"\n"
    "   darktable:import_timestamp=\"63791234567000000\"\n"
    "   darktable:xmp_version=\"5\"\n"
    "   darktable:raw_params=\"0\"\n"
    "   darktable:auto_presets_applied=\"1\"\n"
    "   darktable:history_end=\"2\"\n"
    "   darktable:iop_order_version=\"4\">\n"
    "   <darktable:masks_history>\n"
    "    <rdf:Seq/>\n"
    "   </darktable:masks_history>\n"
    "   <darktable:history>\n"
    "    <rdf:Seq>\n"
    "     <rdf:li\n"
    "      darktable:num=\"0\"\n"
    "      darktable:operation=\"rawprepare\"\n"
    "      darktable:enabled=\"1\"\n"
    "      darktable:params=\"ffffffff0000000000000000\"\n"
    "      darktable:multi_name=\"\"\n"
    "      darktable:blendop_params=\"gz11eJxjYIAACQYYOOHEgAZY0QWAgBGLGANDgz0Ej3Q+ALysDSM=\"/>\n"
    "     <rdf:li\n"
    "      darktable:num=\"1\"\n"
    "      darktable:operation=\"exposure\"\n"
    "      darktable:enabled=\"1\"\n"
    "      darktable:params=\"0000000000000000\"/>\n"
    "    </rdf:Seq>\n"
    "   </darktable:history>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n";

// As Lightroom writes it on Windows: CRLF line ends, the properties as elements, the zone, and
// the extension of the raw file it belongs to.
const std::string kLightroom =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 5.6-c140 79.160451, "
    "2017/05/06-01:08:21        \">\r\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n"
    "  <rdf:Description rdf:about=\"\"\r\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\r\n"
    "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\r\n"
    "    xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"\r\n"
    "    xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\r\n"
    "    xmlns:stEvt=\"http://ns.adobe.com/xap/1.0/sType/ResourceEvent#\"\r\n"
    "    xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\">\r\n"
    "   <xmp:ModifyDate>2019-07-24T11:25:40.12+02:00</xmp:ModifyDate>\r\n"
    "   <xmp:CreateDate>2019-07-24T11:25:40.12+02:00</xmp:CreateDate>\r\n"
    "   <xmp:MetadataDate>2023-03-01T10:00:00+01:00</xmp:MetadataDate>\r\n"
    "   <exif:DateTimeOriginal>2019-07-24T11:25:40.12+02:00</exif:DateTimeOriginal>\r\n"
    "   <photoshop:DateCreated>2019-07-24T11:25:40.12+02:00</photoshop:DateCreated>\r\n"
    "   <photoshop:SidecarForExtension>CR2</photoshop:SidecarForExtension>\r\n"
    "   <crs:Version>11.0</crs:Version>\r\n"
    "   <crs:WhiteBalance>As Shot</crs:WhiteBalance>\r\n"
    "   <xmpMM:History>\r\n"
    "    <rdf:Seq>\r\n"
    "     <rdf:li rdf:parseType=\"Resource\">\r\n"
    "      <stEvt:action>saved</stEvt:action>\r\n"
    "      <stEvt:when>2023-03-01T10:00:00+01:00</stEvt:when>\r\n"
    "     </rdf:li>\r\n"
    "    </rdf:Seq>\r\n"
    "   </xmpMM:History>\r\n"
    "  </rdf:Description>\r\n"
    " </rdf:RDF>\r\n"
    "</x:xmpmeta>\r\n";

// As older Adobe programs wrote it: "xap" for the xmp namespace, single quotes, a description
// for each namespace, the creation date as a day alone.
const std::string kXap =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
    "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
    " <rdf:Description rdf:about=''\n"
    "  xmlns:xap='http://ns.adobe.com/xap/1.0/'>\n"
    "  <xap:CreateDate>2006-04-18T09:12:05-07:00</xap:CreateDate>\n"
    "  <xap:ModifyDate>2006-04-18T09:12:05-07:00</xap:ModifyDate>\n"
    "  <xap:CreatorTool>Adobe Photoshop CS2 Windows</xap:CreatorTool>\n"
    " </rdf:Description>\n"
    " <rdf:Description rdf:about=''\n"
    "  xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>\n"
    "  <photoshop:DateCreated>2006-04-18</photoshop:DateCreated>\n"
    " </rdf:Description>\n"
    "</rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end='w'?>";

// A sidecar with ratings and keywords but no date.
const std::string kNoDate =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
    "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
    "   xmp:Rating=\"4\"\n"
    "   exif:ExposureTime=\"1/250\">\n"
    "   <dc:subject>\n"
    "    <rdf:Bag>\n"
    "     <rdf:li>harbour</rdf:li>\n"
    "    </rdf:Bag>\n"
    "   </dc:subject>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>";

constexpr std::int32_t kHour = 3600;

struct DateRead {
  Name which;
  std::string text;
};

XmpDateValue dateValue(int y, int mo, int d, int h, int mi, int s, std::uint32_t ns,
                       std::int32_t offset, XmpDateShape shape) {
  return {shape, y, mo, d, h, mi, s, ns, offset};
}

TEST(XmpSidecar, ReadsTheDatesOfEachWritersSidecar) {
  const XmpDateShape unzoned{XmpDatePrecision::Second, 0, '-', 'T', XmpZoneForm::None};
  const struct {
    const char* what;
    const std::string& file;
    std::vector<DateRead> dates;
    std::optional<std::string> forExtension;
    Name dateFrom;
    XmpDateValue date;
  } cases[] = {
      {"digiKam",
       kDigiKam,
       {{Name::ExifDateTimeOriginal, "2019-07-24T11:25:40"},
        {Name::XmpCreateDate, "2019-07-24T11:25:40"},
        {Name::XmpModifyDate, "2019-07-24T11:25:40"},
        {Name::PhotoshopDateCreated, "2019-07-24T11:25:40"}},
       std::nullopt,
       Name::ExifDateTimeOriginal,
       dateValue(2019, 7, 24, 11, 25, 40, 0, 0, unzoned)},
      {"darktable",
       kDarktable,
       {{Name::ExifDateTimeOriginal, "2019:07:24 11:25:40.120"}},
       std::nullopt,
       Name::ExifDateTimeOriginal,
       dateValue(2019, 7, 24, 11, 25, 40, 120'000'000, 0,
                 {XmpDatePrecision::Fraction, 3, ':', ' ', XmpZoneForm::None})},
      {"Lightroom",
       kLightroom,
       {{Name::XmpModifyDate, "2019-07-24T11:25:40.12+02:00"},
        {Name::XmpCreateDate, "2019-07-24T11:25:40.12+02:00"},
        {Name::ExifDateTimeOriginal, "2019-07-24T11:25:40.12+02:00"},
        {Name::PhotoshopDateCreated, "2019-07-24T11:25:40.12+02:00"}},
       "CR2",
       Name::ExifDateTimeOriginal,
       dateValue(2019, 7, 24, 11, 25, 40, 120'000'000, 2 * kHour,
                 {XmpDatePrecision::Fraction, 2, '-', 'T', XmpZoneForm::Colon})},
      {"xap prefix: the day alone yields to the time of that day",
       kXap,
       {{Name::XmpCreateDate, "2006-04-18T09:12:05-07:00"},
        {Name::XmpModifyDate, "2006-04-18T09:12:05-07:00"},
        {Name::PhotoshopDateCreated, "2006-04-18"}},
       std::nullopt,
       Name::XmpCreateDate,
       dateValue(2006, 4, 18, 9, 12, 5, 0, -7 * kHour,
                 {XmpDatePrecision::Second, 0, '-', 'T', XmpZoneForm::Colon})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarDates read = readSidecarDates(bytesOf(c.file));
    ASSERT_EQ(read.status, SidecarStatus::Ok);
    ASSERT_EQ(read.dates.size(), c.dates.size());
    for (std::size_t i = 0; i < c.dates.size(); ++i) {
      EXPECT_EQ(read.dates[i].which, c.dates[i].which) << i;
      EXPECT_EQ(read.dates[i].text, c.dates[i].text) << i;
      EXPECT_EQ(c.file.substr(read.dates[i].offset, read.dates[i].text.size()), c.dates[i].text);
    }
    EXPECT_EQ(read.forExtension, c.forExtension);
    const std::optional<XmpDateProperty> date = sidecarDate(read);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->which, c.dateFrom);
    EXPECT_EQ(date->value, c.date);
  }
  const SidecarDates none = readSidecarDates(bytesOf(kNoDate));
  EXPECT_EQ(none.status, SidecarStatus::Ok);
  EXPECT_TRUE(none.dates.empty());
  EXPECT_EQ(sidecarDate(none), std::nullopt);
}

// A sidecar of a Description with the given attributes and elements.
std::string sidecarWith(std::string_view attributes, std::string_view elements = {}) {
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\"" +
         std::string(attributes) + ">\n" + std::string(elements) +
         "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n";
}

TEST(XmpSidecar, TheSidecarsDateFollowsTheOrderOfItsProperties) {
  const struct {
    const char* what;
    std::string file;
    std::optional<Name> from;
    XmpDatePrecision precision;
  } cases[] = {
      {"DateTimeOriginal before DateCreated, whatever the file's order",
       sidecarWith(" photoshop:DateCreated=\"2001-01-01T00:00:00\""
                   " exif:DateTimeOriginal=\"2002-02-02T00:00:00\""),
       Name::ExifDateTimeOriginal, XmpDatePrecision::Second},
      {"DateCreated before CreateDate",
       sidecarWith(" xmp:CreateDate=\"2001-01-01T00:00:00\""
                   " photoshop:DateCreated=\"2002-02-02T00:00:00\""),
       Name::PhotoshopDateCreated, XmpDatePrecision::Second},
      {"ModifyDate last", sidecarWith(" xmp:ModifyDate=\"2001-01-01T00:00:00\""),
       Name::XmpModifyDate, XmpDatePrecision::Second},
      {"a text that is no date is passed over",
       sidecarWith(" exif:DateTimeOriginal=\"unknown\" xmp:CreateDate=\"2001-01-01T00:00:00\""),
       Name::XmpCreateDate, XmpDatePrecision::Second},
      {"a day alone keeps its place against a time of another day",
       sidecarWith(" photoshop:DateCreated=\"2001-01-01\" xmp:CreateDate=\"2001-01-02T10:00\""),
       Name::PhotoshopDateCreated, XmpDatePrecision::Day},
      {"a year alone yields to a time in that year",
       sidecarWith(" exif:DateTimeOriginal=\"2001\" xmp:ModifyDate=\"2001-06-02T10:00\""),
       Name::XmpModifyDate, XmpDatePrecision::Minute},
      {"a year alone and nothing finer", sidecarWith(" exif:DateTimeOriginal=\"1950\""),
       Name::ExifDateTimeOriginal, XmpDatePrecision::Year},
      {"other dates are not the sidecar's",
       sidecarWith(" exif:DateTimeDigitized=\"2001-01-01T00:00:00\""
                   " tiff:DateTime=\"2001-01-01T00:00:00\""
                   " xmp:MetadataDate=\"2001-01-01T00:00:00\""),
       std::nullopt, XmpDatePrecision::Second},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarDates read = readSidecarDates(bytesOf(c.file));
    ASSERT_EQ(read.status, SidecarStatus::Ok);
    const std::optional<XmpDateProperty> date = sidecarDate(read);
    ASSERT_EQ(date.has_value(), c.from.has_value());
    if (date) {
      EXPECT_EQ(date->which, *c.from);
      EXPECT_EQ(date->value->shape.precision, c.precision);
    }
  }
}

// `file` with each of `olds`, in order, replaced by the matching one of `news`.
std::string replacedInOrder(const std::string& file, const std::vector<std::string>& olds,
                            const std::vector<std::string>& news) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t i = 0; i < olds.size(); ++i) {
    const std::size_t found = file.find(olds[i], at);
    if (found == std::string::npos) return "not found: " + olds[i];
    out += file.substr(at, found - at) + news[i];
    at = found + olds[i].size();
  }
  return out + file.substr(at);
}

XmpNewDate newDate(int y, int mo, int d, int h, int mi, int s, std::uint32_t ns,
                   std::optional<std::int32_t> offset) {
  return {y, mo, d, h, mi, s, ns, offset};
}

TEST(XmpSidecar, ANewDateChangesOnlyTheDateTexts) {
  const XmpNewDate known = newDate(2021, 3, 4, 5, 6, 7, 500'000'000, kHour);
  const XmpNewDate unknown = newDate(2021, 3, 4, 5, 6, 7, 0, std::nullopt);
  const std::string digiKamOld = "2019-07-24T11:25:40";
  const std::string lightroomOld = "2019-07-24T11:25:40.12+02:00";
  const struct {
    const char* what;
    const std::string& file;
    XmpNewDate date;
    // Each date text in file order, and the one it becomes.
    std::vector<std::string> olds;
    std::vector<std::string> news;
  } cases[] = {
      {"digiKam: texts without zone take the wall clock, DateTimeDigitized stays",
       kDigiKam,
       known,
       {digiKamOld, digiKamOld, digiKamOld, digiKamOld, digiKamOld},
       {"2021-03-04T05:06:07", digiKamOld, "2021-03-04T05:06:07", "2021-03-04T05:06:07",
        "2021-03-04T05:06:07"}},
      {"darktable: EXIF's form and the fraction's digits",
       kDarktable,
       known,
       {"2019:07:24 11:25:40.120"},
       {"2021:03:04 05:06:07.500"}},
      {"Lightroom: the instant in the text's own zone",
       kLightroom,
       known,
       {lightroomOld, lightroomOld, lightroomOld, lightroomOld},
       {"2021-03-04T06:06:07.50+02:00", "2021-03-04T06:06:07.50+02:00",
        "2021-03-04T06:06:07.50+02:00", "2021-03-04T06:06:07.50+02:00"}},
      {"Lightroom: a date of unknown offset in full, without a zone",
       kLightroom,
       unknown,
       {lightroomOld, lightroomOld, lightroomOld, lightroomOld},
       {"2021-03-04T05:06:07", "2021-03-04T05:06:07", "2021-03-04T05:06:07",
        "2021-03-04T05:06:07"}},
      {"xap: the instant seven hours west, the day alone takes the wall-clock date",
       kXap,
       known,
       {"2006-04-18T09:12:05-07:00", "2006-04-18T09:12:05-07:00", "2006-04-18"},
       {"2021-03-03T21:06:07-07:00", "2021-03-03T21:06:07-07:00", "2021-03-04"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarRewrite rewrite = rewriteSidecar(bytesOf(c.file), c.date);
    ASSERT_EQ(rewrite.status, SidecarStatus::Ok);
    EXPECT_EQ(textOf(rewrite.bytes), replacedInOrder(c.file, c.olds, c.news));
    std::vector<std::pair<std::string, std::string>> written;
    for (const SidecarWrite& w : rewrite.written) {
      EXPECT_FALSE(w.added);
      written.emplace_back(w.oldText, w.newText);
    }
    std::vector<std::pair<std::string, std::string>> changed;
    for (std::size_t i = 0; i < c.olds.size(); ++i) {
      if (c.news[i] != c.olds[i]) changed.emplace_back(c.olds[i], c.news[i]);
    }
    EXPECT_EQ(written, changed);
    EXPECT_TRUE(rewrite.left.empty());
    // Written again with the same date, the file stays as it is now.
    EXPECT_EQ(rewriteSidecar(rewrite.bytes, c.date).bytes, rewrite.bytes);
  }
}

TEST(XmpSidecar, AShiftMovesEachTextOrLeavesItWithTheReason) {
  const DateShift hour{kHour * 1000, {2019, 7, 24}, {2019, 7, 24}};
  const std::string lightroomOld = "2019-07-24T11:25:40.12+02:00";
  const std::string lightroomNew = "2019-07-24T12:25:40.12+02:00";
  const SidecarRewrite moved = rewriteSidecar(bytesOf(kLightroom), hour);
  ASSERT_EQ(moved.status, SidecarStatus::Ok);
  EXPECT_EQ(textOf(moved.bytes),
            replacedInOrder(kLightroom, {lightroomOld, lightroomOld, lightroomOld, lightroomOld},
                            {lightroomNew, lightroomNew, lightroomNew, lightroomNew}));
  EXPECT_EQ(moved.written.size(), 4u);

  const std::string mixed = sidecarWith(
      " exif:DateTimeOriginal=\"9999-12-31T23:30:00\" xmp:CreateDate=\"\"",
      "   <xmp:ModifyDate>last week</xmp:ModifyDate>\n"
      "   "
      "<photoshop:DateCreated><rdf:Alt><rdf:li>2001</rdf:li></rdf:Alt></photoshop:DateCreated>\n");
  const SidecarRewrite left = rewriteSidecar(bytesOf(mixed), hour);
  ASSERT_EQ(left.status, SidecarStatus::Ok);
  EXPECT_EQ(textOf(left.bytes), mixed);
  EXPECT_TRUE(left.written.empty());
  ASSERT_EQ(left.left.size(), 4u);
  EXPECT_EQ(left.left[0].reason, SidecarLeftReason::OutOfRange);
  EXPECT_EQ(left.left[0].text, "9999-12-31T23:30:00");
  EXPECT_EQ(left.left[1].reason, SidecarLeftReason::NotADate);
  EXPECT_EQ(left.left[2].reason, SidecarLeftReason::NotADate);
  EXPECT_EQ(left.left[2].text, "last week");
  EXPECT_EQ(left.left[3].reason, SidecarLeftReason::NotText);
  EXPECT_EQ(left.left[3].which, Name::PhotoshopDateCreated);

  const SidecarRewrite none = rewriteSidecar(bytesOf(kNoDate), hour);
  EXPECT_EQ(none.status, SidecarStatus::Ok);
  EXPECT_EQ(textOf(none.bytes), kNoDate);
  EXPECT_TRUE(none.written.empty());
}

TEST(XmpSidecar, ANewDateTakesTextsThatAreNoDateInFull) {
  const std::string file =
      sidecarWith(" exif:DateTimeOriginal=\"\" xmp:CreateDate='2020-01-01T00:00&#58;00'",
                  "   <xmp:ModifyDate>last week</xmp:ModifyDate>\n"
                  "   <photoshop:DateCreated rdf:resource=\"urn:x\"/>\n"
                  "   <exif:DateTimeOriginal>9999-12-31T23:30:00Z</exif:DateTimeOriginal>\n");
  const SidecarRewrite rewrite =
      rewriteSidecar(bytesOf(file), newDate(9999, 12, 31, 23, 30, 0, 0, -kHour));
  ASSERT_EQ(rewrite.status, SidecarStatus::Ok);
  const std::string full = "9999-12-31T23:30:00-01:00";
  EXPECT_EQ(textOf(rewrite.bytes),
            sidecarWith(" exif:DateTimeOriginal=\"" + full + "\" xmp:CreateDate='" + full + "'",
                        "   <xmp:ModifyDate>" + full +
                            "</xmp:ModifyDate>\n"
                            "   <photoshop:DateCreated rdf:resource=\"urn:x\"/>\n"
                            "   <exif:DateTimeOriginal>" +
                            full + "</exif:DateTimeOriginal>\n"));
  EXPECT_EQ(rewrite.written.size(), 4u);
  ASSERT_EQ(rewrite.left.size(), 1u);
  EXPECT_EQ(rewrite.left[0].reason, SidecarLeftReason::NotText);
}

const std::string kDate = "2021-03-04T05:06:07+01:00";

TEST(XmpSidecar, AddsTheCaptureDatesWhereNoneIs) {
  const std::string added =
      "\n   xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
      "\n   exif:DateTimeOriginal=\"" +
      kDate + "\"\n   xmp:CreateDate=\"" + kDate + "\"\n   photoshop:DateCreated=\"" + kDate + "\"";
  const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
  const struct {
    const char* what;
    std::string file;
    std::string expected;
    std::vector<std::string> names;
  } cases[] = {
      {"after the last attribute, in its layout, the unbound namespace declared",
       kNoDate,
       replacedInOrder(kNoDate, {"exif:ExposureTime=\"1/250\""},
                       {"exif:ExposureTime=\"1/250\"" + added}),
       {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
      {"a description without attributes, nothing bound",
       "<rdf:RDF xmlns:rdf=\"" + rdf + "\"><rdf:Description/></rdf:RDF>",
       "<rdf:RDF xmlns:rdf=\"" + rdf +
           "\"><rdf:Description xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
           " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
           " exif:DateTimeOriginal=\"" +
           kDate + "\" xmp:CreateDate=\"" + kDate + "\" photoshop:DateCreated=\"" + kDate +
           "\"/></rdf:RDF>",
       {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
      {"prefixes bound outside are used, a taken one numbered, a hidden one not used",
       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\""
       " xmlns:ps=\"http://ns.adobe.com/photoshop/1.0/\">"
       "<rdf:RDF xmlns:rdf=\"" +
           rdf +
           "\" xmlns:ps=\"urn:other\"><rdf:Description rdf:about=\"\""
           " xmlns:exif=\"urn:other\" xmp:ModifyDate=\"2001-01-01\"></rdf:Description>"
           "<rdf:Description rdf:about=\"\"/></rdf:RDF></x:xmpmeta>",
       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\""
       " xmlns:ps=\"http://ns.adobe.com/photoshop/1.0/\">"
       "<rdf:RDF xmlns:rdf=\"" +
           rdf +
           "\" xmlns:ps=\"urn:other\"><rdf:Description rdf:about=\"\""
           " xmlns:exif=\"urn:other\" xmp:ModifyDate=\"2021-03-04\""
           " xmlns:exif2=\"http://ns.adobe.com/exif/1.0/\""
           " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
           " exif2:DateTimeOriginal=\"" +
           kDate + "\" xap:CreateDate=\"" + kDate + "\" photoshop:DateCreated=\"" + kDate +
           "\"></rdf:Description><rdf:Description rdf:about=\"\"/></rdf:RDF></x:xmpmeta>",
       {"xmp:ModifyDate", "exif2:DateTimeOriginal", "xap:CreateDate", "photoshop:DateCreated"}},
      {"a binding that is no plain prefix is not used",
       "<rdf:RDF xmlns:rdf=\"" + rdf +
           "\"><rdf:Description xmlns:p:s=\"http://ns.adobe.com/photoshop/1.0/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
           "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"/></rdf:RDF>",
       "<rdf:RDF xmlns:rdf=\"" + rdf +
           "\"><rdf:Description xmlns:p:s=\"http://ns.adobe.com/photoshop/1.0/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
           "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
           " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
           " exif:DateTimeOriginal=\"" +
           kDate + "\" xmp:CreateDate=\"" + kDate + "\" photoshop:DateCreated=\"" + kDate +
           "\"/></rdf:RDF>",
       {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
      {"no description: one at the end of rdf:RDF",
       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF xmlns:rdf=\"" + rdf +
           "\">\n </rdf:RDF>\n</x:xmpmeta>\n",
       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF xmlns:rdf=\"" + rdf +
           "\">\n <rdf:Description xmlns:rdf=\"" + rdf +
           "\" rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
           " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
           " exif:DateTimeOriginal=\"" +
           kDate + "\" xmp:CreateDate=\"" + kDate + "\" photoshop:DateCreated=\"" + kDate +
           "\"/>\n </rdf:RDF>\n</x:xmpmeta>\n",
       {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
      {"no description in an rdf:RDF that closes itself",
       "<RDF xmlns=\"" + rdf + "\"/>",
       "<RDF xmlns=\"" + rdf + "\"><rdf:Description xmlns:rdf=\"" + rdf +
           "\" rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
           " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
           " xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\""
           " exif:DateTimeOriginal=\"" +
           kDate + "\" xmp:CreateDate=\"" + kDate + "\" photoshop:DateCreated=\"" + kDate +
           "\"/></RDF>",
       {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarRewrite rewrite =
        rewriteSidecar(bytesOf(c.file), newDate(2021, 3, 4, 5, 6, 7, 0, kHour));
    ASSERT_EQ(rewrite.status, SidecarStatus::Ok);
    EXPECT_EQ(textOf(rewrite.bytes), c.expected);
    std::vector<std::string> names;
    for (const SidecarWrite& w : rewrite.written) names.push_back(w.name);
    EXPECT_EQ(names, c.names);
    const SidecarDates again = readSidecarDates(rewrite.bytes);
    ASSERT_EQ(again.status, SidecarStatus::Ok);
    const std::optional<XmpDateProperty> date = sidecarDate(again);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->which, Name::ExifDateTimeOriginal);
    EXPECT_EQ(date->text, kDate);
  }
}

TEST(XmpSidecar, MakesASmallSidecarThatReadsBack) {
  const std::optional<std::vector<std::uint8_t>> made =
      minimalSidecar(newDate(2021, 3, 4, 5, 6, 7, 0, kHour), "CR2");
  ASSERT_TRUE(made);
  EXPECT_EQ(textOf(*made),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
            " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "  <rdf:Description rdf:about=\"\"\n"
            "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
            "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
            "    xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"\n"
            "    exif:DateTimeOriginal=\"2021-03-04T05:06:07+01:00\"\n"
            "    xmp:CreateDate=\"2021-03-04T05:06:07+01:00\"\n"
            "    photoshop:DateCreated=\"2021-03-04T05:06:07+01:00\"\n"
            "    photoshop:SidecarForExtension=\"CR2\"/>\n"
            " </rdf:RDF>\n"
            "</x:xmpmeta>\n");

  const struct {
    XmpNewDate date;
    std::string_view forExtension;
    std::string text;
    std::optional<std::string> label;
  } cases[] = {
      {newDate(2021, 3, 4, 5, 6, 7, 0, kHour), ".nef", "2021-03-04T05:06:07+01:00", "nef"},
      {newDate(2021, 3, 4, 5, 6, 7, 250'000'000, std::nullopt), "", "2021-03-04T05:06:07.25",
       std::nullopt},
      {newDate(1, 1, 1, 0, 0, 0, 0, -11 * kHour), "a&b", "0001-01-01T00:00:00-11:00", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<std::vector<std::uint8_t>> sidecar = minimalSidecar(c.date, c.forExtension);
    ASSERT_TRUE(sidecar);
    const XmpDateScan scan = findXmpDates(*sidecar);
    EXPECT_EQ(scan.status, XmpScanStatus::Complete);
    ASSERT_EQ(scan.properties.size(), 3u);
    for (const XmpDateProperty& p : scan.properties) EXPECT_EQ(p.text, c.text);
    const SidecarDates read = readSidecarDates(*sidecar);
    EXPECT_EQ(read.forExtension, c.label);
    ASSERT_TRUE(sidecarDate(read));
    EXPECT_EQ(sidecarDate(read)->which, Name::ExifDateTimeOriginal);
  }
  EXPECT_EQ(minimalSidecar(newDate(2021, 2, 29, 0, 0, 0, 0, std::nullopt)), std::nullopt);
}

TEST(XmpSidecar, RefusesFilesItCannotReadOrWrite) {
  std::string utf16 = "\xFF\xFE";
  for (const char c : sidecarWith(" xmp:CreateDate=\"2001-01-01\"")) {
    utf16 += c;
    utf16 += '\0';
  }
  std::string utf16Bare = utf16.substr(2);
  std::string manyDates;
  for (std::size_t i = 0; i <= kMaxXmpDates; ++i) {
    manyDates += "<xmp:CreateDate>2020-01-01</xmp:CreateDate>";
  }
  const struct {
    const char* what;
    std::string file;
    SidecarStatus status;
  } cases[] = {
      {"too large",
       sidecarWith(" xmp:CreateDate=\"2001-01-01\"") + std::string(kMaxSidecarBytes, ' '),
       SidecarStatus::TooLarge},
      {"UTF-16 with its byte-order mark", utf16, SidecarStatus::NotUtf8},
      {"UTF-16 without one", utf16Bare, SidecarStatus::NotUtf8},
      {"a JPEG", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), SidecarStatus::NotUtf8},
      {"empty", "", SidecarStatus::NotXmp},
      {"XML without rdf:RDF", "<?xml version=\"1.0\"?>\n<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>\n",
       SidecarStatus::NotXmp},
      {"plain text", "2021-03-04T05:06:07", SidecarStatus::NotXmp},
      {"cut off", kDigiKam.substr(0, kDigiKam.size() / 2), SidecarStatus::Malformed},
      {"end tags that do not pair",
       sidecarWith("", "   <xmp:CreateDate>2001-01-01</xmp:ModifyDate>\n"),
       SidecarStatus::Malformed},
      {"too many dates", sidecarWith("", manyDates), SidecarStatus::LimitReached},
  };
  const XmpNewDate date = newDate(2021, 3, 4, 5, 6, 7, 0, kHour);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SidecarDates read = readSidecarDates(bytesOf(c.file));
    EXPECT_EQ(read.status, c.status);
    EXPECT_TRUE(read.dates.empty());
    const SidecarRewrite rewrite = rewriteSidecar(bytesOf(c.file), date);
    EXPECT_EQ(rewrite.status, c.status);
    EXPECT_TRUE(rewrite.bytes.empty());
    EXPECT_TRUE(rewrite.written.empty());
  }
  std::string modified;
  for (std::size_t i = 0; i + 2 < kMaxXmpDates; ++i) {
    modified += "<xmp:ModifyDate>2020-01-01</xmp:ModifyDate>";
  }
  const std::string full = sidecarWith("", modified);
  EXPECT_EQ(readSidecarDates(bytesOf(full)).status, SidecarStatus::Ok);
  EXPECT_EQ(rewriteSidecar(bytesOf(full), date).status, SidecarStatus::LimitReached);
  const SidecarRewrite invalid =
      rewriteSidecar(bytesOf(kDigiKam), newDate(2021, 2, 29, 0, 0, 0, 0, std::nullopt));
  EXPECT_EQ(invalid.status, SidecarStatus::InvalidDate);
  EXPECT_TRUE(invalid.bytes.empty());
}

}  // namespace
}  // namespace tavik::media
