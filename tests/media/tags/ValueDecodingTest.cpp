// Decoding of single directory entries into the texts a user would read in the EXIF details.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ValueBytes.h"
#include "media/tags/TagTables.h"
#include "media/tags/ValueText.h"

namespace tavik::media {
namespace {

using namespace std::string_view_literals;
using testing::Bytes;
using testing::longs;
using testing::orderOf;
using testing::rationals;
using testing::shorts;
using testing::text;

// Format codes the cases use; others appear below as bare numbers.
constexpr std::uint16_t kByte = 1, kAscii = 2, kShort = 3, kRational = 5, kSignedByte = 6,
                        kUndefined = 7, kSignedRational = 10, kFloat = 11;
// kII writes the low byte first, kMM the high byte first.
constexpr bool kII = false, kMM = true;

// Unless a case says otherwise, bytes are low byte first, from the main directory, with '.' as
// decimal separator.
struct DecodeCase {
  const char* label;
  std::uint16_t tag;
  std::uint16_t format;
  Bytes raw;
  std::string expected;
  bool bigEndian = kII;
  int dirType = kMainDirectory;
  char separator = '.';
};

// Each char is followed by a zero byte, giving 16-bit units low byte first for ASCII text.
Bytes wideText(std::string_view chars) {
  Bytes bytes;
  for (const char c : chars) {
    bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// Shutter speed n shows as 1/2^n sec: 6 gives 0.0156 sec (1/64), -1 gives 2.0000 sec without a
// fraction, and 62 gives 1/4611686018427387904, the largest exponent accepted.
TEST(DecodeTagEntry, RendersTheValueTextsOfKnownTags) {
  // Codes missing from a code list give empty text; a zero denominator gives ' 0.00' for
  // resolution but the bare fraction elsewhere; ASCII is cut at 50 chars and wide text at 128
  // bytes, 64 chars; control bytes show as '.'; GPS decimal minutes split into seconds, 31.50
  // becoming 31 Minutes 30 Seconds, and the time is not zero-padded.
  const DecodeCase cases[] = {
      {"orientation with a name", 0x0112, kShort, shorts({6}), "CounterClockwise 90°"},
      {"orientation in Motorola order", 0x0112, kShort, shorts({8}, kMM), "Clockwise 90°", kMM},
      {"orientation without a name", 0x0112, kShort, shorts({2}), ""},
      {"exposure time", 0x829A, kRational, rationals({{1, 60}}), "1/60 sec"},
      {"F-number", 0x829D, kRational, rationals({{28, 10}}), "F2.8"},
      {"F-number, user's separator", 0x829D, kRational, rationals({{28, 10}}), "F2,8", kII,
       kMainDirectory, ','},
      {"resolution", 0x011A, kRational, rationals({{300, 1}}, kMM), "300.00", kMM},
      {"resolution with a zero denominator", 0x011A, kRational, rationals({{72, 0}}), " 0.00"},
      {"rational with a zero denominator", 0x9204, kSignedRational, rationals({{5, 0}}), "5/0"},
      {"focal length", 0x920A, kRational, rationals({{50, 1}}), "50.00 mm"},
      {"flash 24", 0x9209, kShort, shorts({24}), "Off, auto mode"},
      {"flash 25", 0x9209, kShort, shorts({25}), "On, auto mode"},
      {"flash with return and red-eye", 0x9209, kShort, shorts({0x4F}),
       "On, strobe return, forced, red-eye reduction"},
      {"flash without function", 0x9209, kShort, shorts({0x20}), "Off, no flash function"},
      {"flash unknown return, suppressed", 0x9209, kShort, shorts({0x12}),
       "Off, UNKNOWN, surpressed"},
      {"shutter speed 6", 0x9201, kSignedRational, rationals({{6, 1}}), "0.0156 sec (1/64)"},
      {"shutter speed of two seconds", 0x9201, kSignedRational, rationals({{-1, 1}}), "2.0000 sec"},
      {"shutter speed, user's separator", 0x9201, kSignedRational, rationals({{1, 1}}),
       "0,5000 sec (1/2)", kII, kMainDirectory, ','},
      {"shutter speed at the 64-bit edge", 0x9201, kSignedRational, rationals({{62, 1}}),
       "0.0000 sec (1/4611686018427387904)"},
      {"components YCbCr", 0x9101, kUndefined, Bytes{1, 2, 3, 0}, "YCbCr"},
      {"components RGB", 0x9101, kUndefined, Bytes{4, 5, 6, 0}, "RGB"},
      {"wide-text title", 0x9C9B, kByte, wideText("Te"), "Te"},
      {"wide-text title with its terminator", 0x9C9B, kByte, wideText("Te\0"sv), "Te"},
      {"wide text is cut at 128 values", 0x9C9F, kByte, wideText(std::string(100, 'A')),
       std::string(64, 'A')},
      {"named codes", 0x8822, kShort, shorts({3}), "Aperture priority"},
      {"code named after comma and blank", 0x0106, kShort, shorts({2}), ""},
      {"code named first", 0x0106, kShort, shorts({1}), "Monochrome"},
      {"list of values", 0x0102, kShort, shorts({8, 8, 8}), "8, 8, 8"},
      {"signed byte is not sign-extended", 0x0100, kSignedByte, Bytes{0xFF}, "255"},
      {"float", 0x0100, kFloat, longs({0x3FC00000}), "-9999.99"},
      {"format without size", 0x0100, 13, Bytes{1, 2, 3, 4}, "0"},
      {"ASCII without its zero", 0x010F, kAscii, text("Canon\0"sv), "Canon"},
      {"ASCII with control bytes", 0x0131, kAscii, text("v1\t2"), "v1.2"},
      {"ASCII cut to 50", 0x010E, kAscii, text(std::string(80, 'x')), std::string(50, 'x')},
      {"undefined up to its first zero", 0xA000, kUndefined,
       text("01\x01"
            "0\0junk"sv),
       "\"01.0\""},
      {"user comment", 0x9286, kUndefined, text("ASCII\0\0\0  Hello world \n\0"sv), "Hello world"},
      {"user comment of the prefix only", 0x9286, kUndefined, text("ASCII\0\0\0"sv), ""},
      {"GPS coordinates", 0x0002, kRational, rationals({{48, 1}, {8, 1}, {3000, 100}}),
       "48 Degrees 8 Minutes 30 Seconds", kII, kGpsDirectory},
      {"GPS coordinates in decimal minutes", 0x0004, kRational,
       rationals({{11, 1}, {3150, 100}, {0, 1}}), "11 Degrees 31 Minutes 30 Seconds", kII,
       kGpsDirectory},
      {"GPS time of day", 0x0007, kRational, rationals({{14, 1}, {5, 1}, {30, 1}}), "14:5:30", kII,
       kGpsDirectory},
      {"GPS differential", 0x001E, kShort, shorts({1}), "1", kII, kGpsDirectory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // 100 is passed as the value's position, and each case's byte order and separator form the
    // context.
    const DecodedTag decoded = DecodeTagEntry(c.tag, c.format, c.raw, c.dirType, 100,
                                              ValueContext{orderOf(c.bigEndian), c.separator});
    // The status is asserted first, since a refused value leaves no text worth comparing.
    ASSERT_EQ(decoded.status, ValueStatus::kOk);
    EXPECT_EQ(decoded.entry.tagNumber, c.tag);
    EXPECT_EQ(decoded.entry.valueText, c.expected);
  }
}

TEST(DecodeTagEntry, RefusesValuesTheFormattersCannotRead) {
  // A flash of two values or none, and wide text given as undefined bytes with commas, report
  // kNotAWholeNumber.
  const DecodeCase cases[] = {
      {"flash of two values", 0x9209, kShort, shorts({24, 25}), ""},
      {"flash without a value", 0x9209, kShort, Bytes{}, ""},
      {"wide text stored as undefined bytes with commas", 0x9C9B, kUndefined, text("T,e,"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(DecodeTagEntry(c.tag, c.format, c.raw, c.dirType, 1).status,
              ValueStatus::kNotAWholeNumber);
  }
  // Exponent 63, the first whose 2^n exceeds a signed 64-bit integer, and those above report
  // kOutOfRange.
  for (const std::int64_t apex : {63, 64, 2000}) {
    SCOPED_TRACE(apex);
    EXPECT_EQ(
        DecodeTagEntry(0x9201, kSignedRational, rationals({{apex, 1}}), kMainDirectory, 1).status,
        ValueStatus::kOutOfRange);
  }
}

TEST(DecodeTagEntry, KeepsTheRowWithTheValueAndItsPlace) {
  const Bytes raw = rationals({{1, 250}}, kMM);
  // The entry keeps the row's name, description and format text, the raw bytes as a string, their
  // count 8, the position passed in and the format code; origin 0 marks the main tables.
  const DecodedTag decoded =
      DecodeTagEntry(0x829A, kRational, raw, kMainDirectory, 321, ValueContext{orderOf(kMM)});
  const TTagEntry& e = decoded.entry;
  EXPECT_EQ(e.origin, 0);
  EXPECT_EQ(e.tagName, "ExposureTime");
  EXPECT_EQ(e.description, "Exposure Time");
  EXPECT_EQ(e.formatSpec, "%s sec");
  EXPECT_EQ(e.valueText, "1/250 sec");
  EXPECT_EQ(e.rawBytes, std::string(raw.begin(), raw.end()));
  EXPECT_EQ(e.byteCount, 8);
  EXPECT_EQ(e.valuePos, 321);
  EXPECT_EQ(e.format, kRational);
}

TEST(DecodeTagEntry, TagsInNoTableAreNeverKept) {
  struct Case {
    const char* label;
    std::uint16_t tag;
    int dirType;
  };
  // A tag the directory's table lacks still decodes with kOk, but the entry carries number 0 and
  // no raw bytes.
  const Case cases[] = {
      {"unknown in the first directory", 0x1234, kMainDirectory},
      {"GPS tag in a main directory", 0x001E, kMainDirectory},
      {"main tag in the GPS directory", 0x0112, kGpsDirectory},
      {"tag number 0 of the GPS table", 0x0000, kGpsDirectory},
      {"unknown directory type", 0x0112, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A valid short value is offered, so only the table lookup decides what is kept.
    const DecodedTag decoded = DecodeTagEntry(c.tag, kShort, shorts({5}), c.dirType, 1);
    EXPECT_EQ(decoded.status, ValueStatus::kOk);
    EXPECT_EQ(decoded.entry.tagNumber, 0);
    EXPECT_TRUE(decoded.entry.rawBytes.empty());
  }
  // The GPS table's first row has tag number 0, so the version is named but never kept.
  EXPECT_EQ(DecodeTagEntry(0x0000, kByte, Bytes{2, 2, 0, 0}, kGpsDirectory, 1).entry.tagName,
            "GPSVersionID");
}

TEST(DecodeTagEntry, RendersAnyBytesOfAnyFormatForEveryRow) {
  // Every row with every format code and random bytes: texts stay bounded and only the three
  // formatters that can refuse a value do so.
  std::mt19937 random(7);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto run = [&](std::span<const TagRow> rows, int dirType) {
    for (const TagRow& row : rows) {
      for (std::uint16_t format = 0; format <= 13; ++format) {
        // Mostly short values, one in eight up to 599 bytes, with bytes mostly below 8 so small
        // code values turn up often.
        Bytes raw(static_cast<std::size_t>(below(below(8) == 0 ? 600 : 40)));
        for (auto& b : raw) b = static_cast<std::uint8_t>(below(4) == 0 ? below(256) : below(8));
        const DecodedTag decoded = DecodeTagEntry(row.tagNumber, format, raw, dirType, 1,
                                                  ValueContext{orderOf(below(2) == 0)});
        if (decoded.status != ValueStatus::kOk) {
          // Only the Flash and ShutterSpeedValue rows and rows using formatWideText may refuse a
          // value.
          EXPECT_TRUE(row.tagName == "Flash" || row.tagName == "ShutterSpeedValue" ||
                      row.formatter == &formatWideText)
              << row.tagName;
          continue;
        }
        // Every text stays within 200 characters beyond the raw size.
        EXPECT_LE(decoded.entry.valueText.size(), raw.size() + 200) << row.tagName;
      }
    }
  };
  for (int round = 0; round < 20; ++round) {
    run(MainTagTable(), kMainDirectory);
    run(GpsTagTable(), kGpsDirectory);
  }
}

}  // namespace
}  // namespace tavik::media
