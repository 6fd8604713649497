// The XMP copies of the dates: a photo manager shows these before the EXIF ones, so each must be
// found where it stands, and only there, and rewritten to the new date in its own shape and
// length, or left alone when its shape cannot say the new date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/xmp/XmpDates.h"

namespace tavik::media {
namespace {

using Precision = XmpDatePrecision;
using Zone = XmpZoneForm;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A packet as writers frame it, around the given rdf:Description elements.
std::string packet(std::string_view descriptions) {
  return std::string(
             "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
             "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
             " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n") +
         std::string(descriptions) + " </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

struct Found {
  XmpDateKind kind;
  std::string name;
  std::string text;
};

// Every property found holds its text at its offset; the list is the one expected.
void expectFound(const std::string& packetText, const XmpDateScan& scan,
                 const std::vector<Found>& expected) {
  ASSERT_EQ(scan.properties.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const XmpDateProperty& p = scan.properties[i];
    EXPECT_EQ(p.kind, expected[i].kind);
    EXPECT_EQ(p.name, expected[i].name);
    EXPECT_EQ(p.text, expected[i].text);
    ASSERT_LE(p.offset + p.text.size(), packetText.size());
    EXPECT_EQ(packetText.substr(p.offset, p.text.size()), p.text);
  }
}

struct ScanCase {
  const char* what;
  std::string descriptions;
  std::vector<Found> expected;
};

TEST(XmpDates, FindsTheSixDatePropertiesInAttributesAndElements) {
  const ScanCase cases[] = {
      {"attributes, both quotes, spaces around =",
       "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
       "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
       "    xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\"\n"
       "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
       "    xmp:CreateDate=\"2020-05-04T18:39:11.644-04:00\" xmp:ModifyDate='2020-05-04T18:39:11'\n"
       "    exif:DateTimeOriginal =\t\"2020-05-04T18:39:11\" exif:DateTimeDigitized= '2020-05-04'\n"
       "    photoshop:DateCreated\n= \"2020-05-04T18:39\" tiff:DateTime=\"2020:05:04 "
       "18:39:11\"/>\n",
       {{XmpDateKind::DateTimeDigitized, "xmp:CreateDate", "2020-05-04T18:39:11.644-04:00"},
        {XmpDateKind::DateTime, "xmp:ModifyDate", "2020-05-04T18:39:11"},
        {XmpDateKind::DateTimeOriginal, "exif:DateTimeOriginal", "2020-05-04T18:39:11"},
        {XmpDateKind::DateTimeDigitized, "exif:DateTimeDigitized", "2020-05-04"},
        {XmpDateKind::DateTimeOriginal, "photoshop:DateCreated", "2020-05-04T18:39"},
        {XmpDateKind::DateTime, "tiff:DateTime", "2020:05:04 18:39:11"}}},
      {"elements, white space around the value is not part of it",
       "  <rdf:Description rdf:about=\"\" xmlns:exif=\"http://ns.adobe.com/exif/1.0/\">\n"
       "   <exif:DateTimeOriginal>2010-09-30T16:06:06-07:00</exif:DateTimeOriginal>\n"
       "   <exif:DateTimeDigitized>\n     2010-09-30T16:06:06Z\n   </exif:DateTimeDigitized>\n"
       "  </rdf:Description>\n",
       {{XmpDateKind::DateTimeOriginal, "exif:DateTimeOriginal", "2010-09-30T16:06:06-07:00"},
        {XmpDateKind::DateTimeDigitized, "exif:DateTimeDigitized", "2010-09-30T16:06:06Z"}}},
      {"any prefix bound to the namespace",
       "  <rdf:Description rdf:about=\"\" xmlns:xap=\"http://ns.adobe.com/xap/1.0/\"\n"
       "    xmlns:p=\"http://ns.adobe.com/photoshop/1.0/\" p:DateCreated=\"2013-05-15\">\n"
       "   <xap:CreateDate>2013-05-15T09:42:30-07:00</xap:CreateDate>\n"
       "  </rdf:Description>\n",
       {{XmpDateKind::DateTimeOriginal, "p:DateCreated", "2013-05-15"},
        {XmpDateKind::DateTimeDigitized, "xap:CreateDate", "2013-05-15T09:42:30-07:00"}}},
      {"the default namespace for elements",
       "  <rdf:Description rdf:about=\"\" xmlns=\"http://ns.adobe.com/tiff/1.0/\""
       " DateTime=\"2001-01-01\">\n"
       "   <DateTime>2020-01-01T00:00:00</DateTime>\n  </rdf:Description>\n",
       {{XmpDateKind::DateTime, "DateTime", "2020-01-01T00:00:00"}}},
      {"usual prefixes the packet never binds",
       "  <rdf:Description rdf:about=\"\" exif:DateTimeOriginal=\"2020-01-01T10:00:00\">\n"
       "   <xmp:ModifyDate>2020-01-02T10:00:00</xmp:ModifyDate>\n  </rdf:Description>\n",
       {{XmpDateKind::DateTimeOriginal, "exif:DateTimeOriginal", "2020-01-01T10:00:00"},
        {XmpDateKind::DateTime, "xmp:ModifyDate", "2020-01-02T10:00:00"}}},
      {"a text that is no date is reported, to be left",
       "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
       "    xmp:CreateDate=\"2020-01-01T00:00&#58;00\">\n"
       "   <xmp:ModifyDate>yesterday</xmp:ModifyDate>\n  </rdf:Description>\n",
       {{XmpDateKind::DateTimeDigitized, "xmp:CreateDate", "2020-01-01T00:00&#58;00"},
        {XmpDateKind::DateTime, "xmp:ModifyDate", "yesterday"}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = packet(c.descriptions);
    const XmpDateScan scan = findXmpDates(bytesOf(text));
    EXPECT_EQ(scan.status, XmpScanStatus::Complete);
    expectFound(text, scan, c.expected);
  }
}

TEST(XmpDates, LeavesDatesThatAreNoTopLevelProperty) {
  const ScanCase cases[] = {
      {"other names",
       "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
       "    xmp:CreateDateX=\"2020-01-01\" xmp:MetadataDate=\"2020-01-01\" CreateDate=\"2020\">\n"
       "   <xmp:CreateDateX>2020-01-01</xmp:CreateDateX>\n"
       "   <exif:DateTime>2020-01-01</exif:DateTime>\n  </rdf:Description>\n",
       {}},
      {"a usual prefix bound elsewhere",
       "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://example.com/other/\"\n"
       "    xmp:CreateDate=\"2020-01-01\">\n"
       "   <xmp:ModifyDate>2020-01-01</xmp:ModifyDate>\n  </rdf:Description>\n",
       {}},
      {"comments, CDATA and processing instructions",
       "  <!-- <rdf:Description xmp:CreateDate=\"2020-01-01\"/> -->\n"
       "  <rdf:Description rdf:about=\"\">\n"
       "   <!-- <xmp:CreateDate>2020-01-01</xmp:CreateDate> -->\n"
       "   <?note <xmp:CreateDate>2020-01-01</xmp:CreateDate> ?>\n"
       "   <xmp:ModifyDate><![CDATA[2020-01-01]]></xmp:ModifyDate>\n"
       "   <exif:DateTimeOriginal>2020<!-- -->-01-01</exif:DateTimeOriginal>\n"
       "   <tiff:DateTime>2021-02-03</tiff:DateTime>\n  </rdf:Description>\n",
       {{XmpDateKind::DateTime, "tiff:DateTime", "2021-02-03"}}},
      {"inside structures, arrays and resources",
       "  <rdf:Description rdf:about=\"\" xmlns:stEvt=\"http://ns.adobe.com/xap/1.0/sType/"
       "ResourceEvent#\">\n"
       "   <xmpMM:History><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
       "     <stEvt:when>2010-10-16T21:46:26-04:00</stEvt:when>\n"
       "     <xmp:CreateDate>2010-10-16T21:46:26-04:00</xmp:CreateDate>\n"
       "   </rdf:li></rdf:Seq></xmpMM:History>\n"
       "   <xmpMM:DerivedFrom><rdf:Description xmp:CreateDate=\"2001-01-01\"/>"
       "</xmpMM:DerivedFrom>\n"
       "   <xmp:ModifyDate><rdf:Alt><rdf:li>2020-01-01</rdf:li></rdf:Alt></xmp:ModifyDate>\n"
       "   <xmp:CreateDate rdf:resource=\"2020-01-01\"/>\n"
       "   <exif:DateTimeOriginal rdf:parseType=\"Resource\">2020-01-01</exif:DateTimeOriginal>\n"
       "   <exif:DateTimeDigitized></exif:DateTimeDigitized>\n  </rdf:Description>\n",
       {}},
      {"an rdf:Description outside rdf:RDF",
       " </rdf:RDF>\n <rdf:Description xmp:CreateDate=\"2020-01-01\"/>\n <rdf:RDF>\n",
       {}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = packet(c.descriptions);
    const XmpDateScan scan = findXmpDates(bytesOf(text));
    EXPECT_EQ(scan.status, XmpScanStatus::Complete);
    expectFound(text, scan, c.expected);
  }
}

TEST(XmpDates, KeepsWhatWasFoundBeforeBrokenMarkup) {
  struct Case {
    std::string text;
    XmpScanStatus status;
    std::size_t found;
  };
  const std::string good = "<rdf:RDF><rdf:Description xmp:CreateDate=\"2020-01-01\">";
  const Case cases[] = {
      {good + "</rdf:Description></rdf:RDF>", XmpScanStatus::Complete, 1},
      {good + "<!-- unclosed", XmpScanStatus::Malformed, 1},
      {good + "<xmp:ModifyDate>2020-01-01</xmp:CreateDate>", XmpScanStatus::Malformed, 1},
      {good + "<xmp:ModifyDate a=\"1>2020-01-01</xmp:ModifyDate>", XmpScanStatus::Malformed, 1},
      {good + "<xmp:ModifyDate a>", XmpScanStatus::Malformed, 1},
      {good + "<xmp:ModifyDate>2020-01-01", XmpScanStatus::Malformed, 1},
      {good + "< >", XmpScanStatus::Malformed, 1},
      {"<rdf:RDF><rdf:Description xmp:CreateDate=\"2020", XmpScanStatus::Malformed, 0},
      {"", XmpScanStatus::Complete, 0},
      {std::string(1000, '<'), XmpScanStatus::Malformed, 0},
      {good + std::string(200, '<') + "a>", XmpScanStatus::Malformed, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 120));
    const XmpDateScan scan = findXmpDates(bytesOf(c.text));
    EXPECT_EQ(scan.status, c.status);
    EXPECT_EQ(scan.properties.size(), c.found);
  }
}

TEST(XmpDates, StopsAtItsLimits) {
  std::string deep = "<rdf:RDF><rdf:Description xmp:CreateDate=\"2020-01-01\">";
  for (std::size_t i = 0; i < kMaxXmpDepth; ++i) deep += "<a>";
  EXPECT_EQ(findXmpDates(bytesOf(deep)).status, XmpScanStatus::LimitReached);
  EXPECT_EQ(findXmpDates(bytesOf(deep)).properties.size(), 1u);

  std::string many = "<rdf:RDF><rdf:Description>";
  for (std::size_t i = 0; i <= kMaxXmpDates; ++i) {
    many += "<xmp:CreateDate>2020-01-01</xmp:CreateDate>";
  }
  const XmpDateScan scan = findXmpDates(bytesOf(many + "</rdf:Description></rdf:RDF>"));
  EXPECT_EQ(scan.status, XmpScanStatus::LimitReached);
  EXPECT_EQ(scan.properties.size(), kMaxXmpDates);

  // Bindings in scope add up over the open elements.
  std::string bindings;
  for (std::size_t element = 0; element < 10; ++element) {
    bindings += "<a";
    for (std::size_t i = 0; i < kMaxXmpNamespaces / 8; ++i) {
      bindings += " xmlns:n" + std::to_string(i) + "=\"u\"";
    }
    bindings += ">";
  }
  EXPECT_EQ(findXmpDates(bytesOf(bindings)).status, XmpScanStatus::LimitReached);

  std::string attributes = "<a";
  for (std::size_t i = 0; i <= kMaxXmpAttributes; ++i) {
    attributes += " n" + std::to_string(i) + "=\"u\"";
  }
  EXPECT_EQ(findXmpDates(bytesOf(attributes + "/>")).status, XmpScanStatus::LimitReached);
}

struct ParseCase {
  std::string text;
  XmpDateShape shape;
  XmpDateValue fields;  // its shape is the column before
};

TEST(XmpDates, ParsesEveryShapeXmpAndExifWritersUse) {
  const auto fields = [](int y, int mo, int d, int h, int mi, int s, std::uint32_t ns,
                         std::int32_t offset) {
    return XmpDateValue{{}, y, mo, d, h, mi, s, ns, offset};
  };
  const ParseCase cases[] = {
      {"2020", {Precision::Year, 0, '-', 'T', Zone::None}, fields(2020, 1, 1, 0, 0, 0, 0, 0)},
      {"2020-05", {Precision::Month, 0, '-', 'T', Zone::None}, fields(2020, 5, 1, 0, 0, 0, 0, 0)},
      {"2020-05-04", {Precision::Day, 0, '-', 'T', Zone::None}, fields(2020, 5, 4, 0, 0, 0, 0, 0)},
      {"2020:05:04", {Precision::Day, 0, ':', 'T', Zone::None}, fields(2020, 5, 4, 0, 0, 0, 0, 0)},
      {"2020-05-04T18:39",
       {Precision::Minute, 0, '-', 'T', Zone::None},
       fields(2020, 5, 4, 18, 39, 0, 0, 0)},
      {"2020-05-04T18:39Z",
       {Precision::Minute, 0, '-', 'T', Zone::Utc},
       fields(2020, 5, 4, 18, 39, 0, 0, 0)},
      {"2020-05-04T18:39:11",
       {Precision::Second, 0, '-', 'T', Zone::None},
       fields(2020, 5, 4, 18, 39, 11, 0, 0)},
      {"2020-05-04T18:39:11.644-04:00",
       {Precision::Fraction, 3, '-', 'T', Zone::Colon},
       fields(2020, 5, 4, 18, 39, 11, 644'000'000, -4 * 3600)},
      {"2020:05:04 18:39:11.644",
       {Precision::Fraction, 3, ':', ' ', Zone::None},
       fields(2020, 5, 4, 18, 39, 11, 644'000'000, 0)},
      {"2019-07-24T11:25:40+0300",
       {Precision::Second, 0, '-', 'T', Zone::Compact},
       fields(2019, 7, 24, 11, 25, 40, 0, 3 * 3600)},
      {"2020-05-04 18:39:11Z",
       {Precision::Second, 0, '-', ' ', Zone::Utc},
       fields(2020, 5, 4, 18, 39, 11, 0, 0)},
      {"2020-05-04T18:39:11.123456789+05:30",
       {Precision::Fraction, 9, '-', 'T', Zone::Colon},
       fields(2020, 5, 4, 18, 39, 11, 123'456'789, 5 * 3600 + 30 * 60)},
      {"2020-02-29T00:00:00.5-00:00",
       {Precision::Fraction, 1, '-', 'T', Zone::Colon},
       fields(2020, 2, 29, 0, 0, 0, 500'000'000, 0)},
      {"0001-01-01", {Precision::Day, 0, '-', 'T', Zone::None}, fields(1, 1, 1, 0, 0, 0, 0, 0)},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    XmpDateValue expected = c.fields;
    expected.shape = c.shape;
    EXPECT_EQ(parseXmpDate(c.text), expected);
  }
}

TEST(XmpDates, RefusesTextsThatAreNoDate) {
  const char* texts[] = {
      "",
      "20",
      "2020-5-4",
      "2020-02-30",
      "2019-02-29",
      "2020-13-01",
      "0000-01-01",
      "2020-05:04",
      "2020-05-04T24:00:00",
      "2020-05-04T18:39:60",
      "2020-05-04T18:60",
      "2020-05-04T18",
      "2020-05-04+02:00",
      "2020-05-04T18:39:11.",
      "2020-05-04T18:39:11.1234567890",
      "2020-05-04T18:39:11+24:00",
      "2020-05-04T18:39:11+02:60",
      "2020-05-04T18:39:11+02",
      "2020-05-04T18:39:11Z ",
      " 2020-05-04",
      "2020-05-04t18:39:11",
      "2020-05-04T18:39:11 +02:00",
      "2020-05-04T18:39:11ZZ",
      "2020-05-04T18:39:11+02:00:00",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseXmpDate(text), std::nullopt);
  }
}

XmpDateProperty propertyOf(std::string_view text) {
  XmpDateProperty p;
  p.name = "xmp:CreateDate";
  p.text = std::string(text);
  p.value = parseXmpDate(text);
  return p;
}

XmpNewDate newDate(int y, int mo, int d, int h, int mi, int s, std::uint32_t ns,
                   std::optional<std::int32_t> offset) {
  return {y, mo, d, h, mi, s, ns, offset};
}

struct RewriteCase {
  const char* what;
  std::string old;
  XmpNewDate date;
  std::optional<std::string> expected;
};

TEST(XmpDates, RewritesInTheSameShapeAndLength) {
  constexpr std::int32_t kHour = 3600;
  const RewriteCase cases[] = {
      {"a zone shows the instant in its own zone", "2020-05-04T18:39:11.644-04:00",
       newDate(2021, 1, 2, 3, 4, 5, 987'654'321, kHour), "2021-01-01T22:04:05.987-04:00"},
      {"Z shows UTC", "2020-05-04T18:39:11Z", newDate(2021, 1, 2, 0, 30, 0, 0, kHour),
       "2021-01-01T23:30:00Z"},
      {"a compact zone", "2019-07-24T11:25:40+0300", newDate(2021, 6, 1, 12, 0, 0, 0, 2 * kHour),
       "2021-06-01T13:00:00+0300"},
      {"a zone across the year", "2021-01-01T00:00:00-10:00",
       newDate(2021, 1, 1, 5, 0, 0, 0, kHour), "2020-12-31T18:00:00-10:00"},
      {"a half-hour zone", "2020-05-04T18:39:11+05:30", newDate(2021, 1, 2, 0, 0, 0, 0, 0),
       "2021-01-02T05:30:00+05:30"},
      {"-00:00 keeps its sign", "2020-05-04T18:39:11-00:00", newDate(2021, 1, 2, 3, 4, 5, 0, 0),
       "2021-01-02T03:04:05-00:00"},
      {"no zone takes the wall clock", "2020-05-04T18:39:11",
       newDate(2021, 1, 2, 3, 4, 5, 0, kHour), "2021-01-02T03:04:05"},
      {"no zone, unknown offset", "2020-05-04T18:39:11",
       newDate(2021, 1, 2, 3, 4, 5, 0, std::nullopt), "2021-01-02T03:04:05"},
      {"fraction cut to its digits", "2020-05-04T18:39:11.644",
       newDate(2021, 1, 2, 3, 4, 5, 999'999'999, std::nullopt), "2021-01-02T03:04:05.999"},
      {"fraction padded", "2020-05-04T18:39:11.644",
       newDate(2021, 1, 2, 3, 4, 5, 500'000'000, std::nullopt), "2021-01-02T03:04:05.500"},
      {"nine fraction digits", "2020-05-04T18:39:11.123456789+05:30",
       newDate(2021, 1, 2, 3, 4, 5, 1, 5 * kHour + 1800), "2021-01-02T03:04:05.000000001+05:30"},
      {"EXIF separators", "2020:05:04 18:39:11.644",
       newDate(2021, 1, 2, 3, 4, 5, 987'000'000, std::nullopt), "2021:01:02 03:04:05.987"},
      {"seconds cut from a text to minutes", "2020-05-04T18:39",
       newDate(2021, 1, 2, 3, 4, 59, 0, kHour), "2021-01-02T03:04"},
      {"minutes with a zone", "2020-05-04T18:39Z", newDate(2021, 1, 2, 3, 4, 59, 0, kHour),
       "2021-01-02T02:04Z"},
      {"a date alone takes the wall-clock date", "2020-05-04",
       newDate(2021, 1, 2, 23, 30, 0, 0, -10 * kHour), "2021-01-02"},
      {"a date alone with colons", "2020:05:04", newDate(2021, 1, 2, 23, 30, 0, 0, std::nullopt),
       "2021:01:02"},
      {"a month", "2020-05", newDate(2021, 1, 2, 3, 4, 5, 0, std::nullopt), "2021-01"},
      {"a year", "2020", newDate(2021, 1, 2, 3, 4, 5, 0, std::nullopt), "2021"},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto text = rewriteXmpDate(propertyOf(c.old), c.date);
    EXPECT_EQ(text, c.expected);
    if (text) {
      EXPECT_EQ(text->size(), c.old.size());
    }
  }
}

TEST(XmpDates, RefusesADateTheShapeCannotHold) {
  constexpr std::int32_t kHour = 3600;
  const RewriteCase cases[] = {
      {"a zoned text and an unknown offset", "2020-05-04T18:39:11-04:00",
       newDate(2021, 1, 2, 3, 4, 5, 0, std::nullopt), std::nullopt},
      {"Z and an unknown offset", "2020-05-04T18:39Z",
       newDate(2021, 1, 2, 3, 4, 5, 0, std::nullopt), std::nullopt},
      {"beyond 9999 in the text's zone", "9999-12-31T23:00:00Z",
       newDate(9999, 12, 31, 23, 30, 0, 0, -kHour), std::nullopt},
      {"before year 1 in the text's zone", "2020-05-04T18:39:11Z",
       newDate(1, 1, 1, 0, 30, 0, 0, kHour), std::nullopt},
      {"a year beyond 9999", "2020-05-04T18:39:11", newDate(10000, 1, 1, 0, 0, 0, 0, std::nullopt),
       std::nullopt},
      {"a day that does not exist", "2020-05-04", newDate(2021, 2, 29, 0, 0, 0, 0, std::nullopt),
       std::nullopt},
      {"an hour that does not exist", "2020-05-04T18:39:11",
       newDate(2021, 1, 2, 24, 0, 0, 0, std::nullopt), std::nullopt},
      {"a fraction of a whole second", "2020-05-04T18:39:11.644",
       newDate(2021, 1, 2, 3, 4, 5, 1'000'000'000, std::nullopt), std::nullopt},
      {"an offset of a day", "2020-05-04T18:39:11Z", newDate(2021, 1, 2, 3, 4, 5, 0, 24 * kHour),
       std::nullopt},
      {"a text that is no date", "yesterday", newDate(2021, 1, 2, 3, 4, 5, 0, kHour), std::nullopt},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(rewriteXmpDate(propertyOf(c.old), c.date), c.expected);
  }
}

TEST(XmpDates, WritesANewDateInFullWithItsZoneWhenKnown) {
  constexpr std::int32_t kHour = 3600;
  const struct {
    XmpNewDate date;
    std::optional<std::string> expected;
  } cases[] = {
      {newDate(2021, 1, 2, 3, 4, 5, 0, kHour), "2021-01-02T03:04:05+01:00"},
      {newDate(2021, 1, 2, 3, 4, 5, 0, 0), "2021-01-02T03:04:05+00:00"},
      {newDate(2021, 1, 2, 3, 4, 5, 0, -(9 * kHour + 1800)), "2021-01-02T03:04:05-09:30"},
      {newDate(2021, 1, 2, 3, 4, 5, 0, std::nullopt), "2021-01-02T03:04:05"},
      {newDate(2021, 1, 2, 3, 4, 5, 500'000'000, std::nullopt), "2021-01-02T03:04:05.5"},
      {newDate(2021, 1, 2, 3, 4, 5, 120'000'000, kHour), "2021-01-02T03:04:05.12+01:00"},
      {newDate(2021, 1, 2, 3, 4, 5, 1, std::nullopt), "2021-01-02T03:04:05.000000001"},
      // A local mean time: the same instant on the clock of its whole minutes.
      {newDate(1890, 1, 1, 12, 0, 0, 0, 3'208), "1890-01-01T11:59:32+00:53"},
      {newDate(2021, 2, 29, 0, 0, 0, 0, std::nullopt), std::nullopt},
      {newDate(0, 12, 31, 0, 0, 0, 0, std::nullopt), std::nullopt},
      {newDate(2021, 1, 2, 3, 4, 60, 0, std::nullopt), std::nullopt},
      {newDate(2021, 1, 2, 3, 4, 5, 0, 24 * kHour), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.value_or("none"));
    const auto text = xmpDateText(c.date);
    EXPECT_EQ(text, c.expected);
    if (text) {
      EXPECT_TRUE(parseXmpDate(*text));
    }
  }
}

struct ShiftCase {
  const char* what;
  std::string old;
  DateShift shift;
  std::optional<std::string> expected;
};

// The shift of a date taken at 16:06:06 by `ms`, whose own date went from `before` to `after`.
DateShift shiftBy(std::int64_t ms, CalendarDate before = {2010, 9, 30},
                  CalendarDate after = {2010, 9, 30}) {
  return {ms, before, after};
}

TEST(XmpDates, AShiftMovesEachTextOnItsOwnClock) {
  constexpr std::int64_t kHour = 3'600'000;
  const ShiftCase cases[] = {
      {"a zone stays, the clock moves", "2010-09-30T16:06:06-07:00", shiftBy(kHour),
       "2010-09-30T17:06:06-07:00"},
      {"Z stays UTC", "2010-09-30T23:06:06Z", shiftBy(kHour, {2010, 9, 30}, {2010, 10, 1}),
       "2010-10-01T00:06:06Z"},
      {"without a zone", "2010:09:30 16:06:06", shiftBy(-17 * kHour), "2010:09:29 23:06:06"},
      {"the fraction moves and keeps its digits", "2010-09-30T16:06:06.644+09:00", shiftBy(500),
       "2010-09-30T16:06:07.144+09:00"},
      {"milliseconds a text does not show are cut", "2010-09-30T16:06:06+0530", shiftBy(999),
       "2010-09-30T16:06:06+0530"},
      {"a text to the minute", "2010-09-30T16:06-07:00", shiftBy(90'000), "2010-09-30T16:07-07:00"},
      {"a date alone stays when its date did", "2010-01-01", shiftBy(kHour), "2010-01-01"},
      {"a date alone moves by the days its date moved", "2010-01-01",
       shiftBy(-17 * kHour, {2010, 9, 30}, {2010, 9, 29}), "2009-12-31"},
      {"a month moves by months", "2010-09",
       shiftBy(30 * 24 * kHour, {2010, 9, 30}, {2010, 10, 30}), "2010-10"},
      {"a year moves by years", "2010", shiftBy(kHour, {2010, 12, 31}, {2011, 1, 1}), "2011"},
      {"beyond 9999", "9999-12-31T23:30:00Z", shiftBy(kHour), std::nullopt},
      {"a text that is no date", "yesterday", shiftBy(kHour), std::nullopt},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto text = changeXmpDate(propertyOf(c.old), c.shift);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(XmpDates, RewrittenPacketKeepsItsLengthAndReadsBackTheNewDate) {
  std::string text = packet(
      "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
      "    xmp:CreateDate=\"2020-05-04T18:39:11.644-04:00\">\n"
      "   <xmp:ModifyDate>2020:05:04 18:39:11</xmp:ModifyDate>\n  </rdf:Description>\n");
  const std::size_t length = text.size();
  const XmpNewDate date = newDate(2022, 8, 9, 10, 11, 12, 130'000'000, 2 * 3600);
  for (const XmpDateProperty& p : findXmpDates(bytesOf(text)).properties) {
    const auto rewritten = rewriteXmpDate(p, date);
    ASSERT_TRUE(rewritten);
    text.replace(p.offset, p.text.size(), *rewritten);
  }
  EXPECT_EQ(text.size(), length);
  const XmpDateScan again = findXmpDates(bytesOf(text));
  EXPECT_EQ(again.status, XmpScanStatus::Complete);
  expectFound(text, again,
              {{XmpDateKind::DateTimeDigitized, "xmp:CreateDate", "2022-08-09T04:11:12.130-04:00"},
               {XmpDateKind::DateTime, "xmp:ModifyDate", "2022:08:09 10:11:12"}});
}

// The bytes of a sample file, or none when the samples are not there.
std::vector<std::uint8_t> sampleBytes(const std::string& name) {
  const char* folder = std::getenv("TAVIK_SAMPLES");
  if (folder == nullptr) return {};
  std::ifstream in(std::filesystem::path(folder) / "media" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offset and length of the x:xmpmeta element in a file's bytes.
std::pair<std::size_t, std::size_t> xmpMetaIn(const std::vector<std::uint8_t>& file) {
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  const std::size_t start = text.find("<x:xmpmeta");
  const std::string_view endTag = "</x:xmpmeta>";
  const std::size_t end = text.find(endTag, start);
  if (start == std::string_view::npos || end == std::string_view::npos) return {0, 0};
  return {start, end + endTag.size() - start};
}

struct SampleCase {
  const char* file;
  std::vector<Found> expected;
};

TEST(XmpDates, FindsTheDatesOfRealPhotos) {
  const SampleCase cases[] = {
      {"P1_apple-iphone_heic.heic",
       {{XmpDateKind::DateTimeDigitized, "xmp:CreateDate", "2020-05-04T18:39:11.644"},
        {XmpDateKind::DateTime, "xmp:ModifyDate", "2020-05-04T18:39:11"},
        {XmpDateKind::DateTimeOriginal, "photoshop:DateCreated", "2020-05-04T18:39:11.644"}}},
      {"P6_tiff.tif",
       {{XmpDateKind::DateTimeOriginal, "photoshop:DateCreated", "2010-01-01"},
        {XmpDateKind::DateTimeOriginal, "exif:DateTimeOriginal", "2010-09-30T16:06:06-07:00"},
        {XmpDateKind::DateTimeDigitized, "exif:DateTimeDigitized", "2010-09-30T16:06:06-07:00"},
        {XmpDateKind::DateTimeDigitized, "xap:CreateDate", "2013-05-15T09:42:30-07:00"},
        {XmpDateKind::DateTime, "xap:ModifyDate", "2013-05-15T09:42:30-07:00"}}},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> file = sampleBytes(c.file);
    if (file.empty()) GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
    const auto [start, length] = xmpMetaIn(file);
    ASSERT_NE(length, 0u);
    const std::span<const std::uint8_t> packetBytes = std::span(file).subspan(start, length);
    const XmpDateScan scan = findXmpDates(packetBytes);
    EXPECT_EQ(scan.status, XmpScanStatus::Complete);
    expectFound(std::string(packetBytes.begin(), packetBytes.end()), scan, c.expected);
    for (const XmpDateProperty& p : scan.properties) {
      SCOPED_TRACE(p.name);
      ASSERT_TRUE(p.value);
      const auto rewritten = rewriteXmpDate(p, newDate(2011, 2, 3, 4, 5, 6, 0, 3600));
      ASSERT_TRUE(rewritten);
      EXPECT_EQ(rewritten->size(), p.text.size());
    }
  }
}

TEST(XmpDates, ShowsANewDateOfARealPhotoInItsSevenHoursWest) {
  const std::vector<std::uint8_t> file = sampleBytes("P6_tiff.tif");
  if (file.empty()) GTEST_SKIP() << "sample photos not found (TAVIK_SAMPLES)";
  const auto [start, length] = xmpMetaIn(file);
  const XmpDateScan scan = findXmpDates(std::span(file).subspan(start, length));
  ASSERT_EQ(scan.properties.size(), 5u);
  const XmpDateProperty& original = scan.properties[1];
  EXPECT_EQ(original.value->shape, (XmpDateShape{Precision::Second, 0, '-', 'T', Zone::Colon}));
  EXPECT_EQ(rewriteXmpDate(original, newDate(2011, 2, 3, 4, 5, 6, 0, 3600)),
            "2011-02-02T20:05:06-07:00");
  const XmpDateProperty& created = scan.properties[0];
  EXPECT_EQ(created.value->shape.precision, Precision::Day);
  EXPECT_EQ(rewriteXmpDate(created, newDate(2011, 2, 3, 4, 5, 6, 0, 3600)), "2011-02-03");
}

}  // namespace
}  // namespace tavik::media
