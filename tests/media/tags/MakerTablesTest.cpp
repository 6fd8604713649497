// Maker notes: the table chosen by the camera make and the entries kept from a maker note.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ValueBytes.h"
#include "media/tags/MakerTables.h"

namespace tavik::media {
namespace {

using namespace std::string_view_literals;
using testing::Bytes;
using testing::longs;
using testing::numbers;
using testing::orderOf;
using testing::rationals;
using testing::shorts;
using testing::text;

// Directory entry format codes written into the notes below: text, 16-bit numbers,
// numerator/denominator pairs and raw bytes.
constexpr std::uint16_t kAscii = 2, kShort = 3, kRational = 5, kUndefined = 7;

// A maker note: header bytes, a directory right after them, then the values that do not fit an
// entry. Value offsets are written so that the walk, with the given value base, finds them.
class NoteBuilder {
 public:
  // valueBase is subtracted from a value's position in the note to give the offset written into
  // its entry, so it must equal the base the reader uses for that make: 0 for Fujifilm, 10 for the
  // Nikon type B test, 8 - 100 for Olympus.
  NoteBuilder(Bytes header, bool bigEndian, std::int64_t valueBase)
      : m_header(std::move(header)), m_bigEndian(bigEndian), m_valueBase(valueBase) {}

  // The value bytes must already be in the note's byte order; build keeps up to 4 of them inside
  // the entry and moves longer ones behind the directory.
  NoteBuilder& entry(std::uint16_t tag, std::uint16_t format, std::int64_t count, Bytes value) {
    m_entries.push_back({tag, format, count, std::move(value), std::nullopt});
    return *this;
  }
  // An entry whose value offset is given as it stands (pointing anywhere).
  NoteBuilder& entryAt(std::uint16_t tag, std::uint16_t format, std::int64_t count,
                       std::int64_t offset) {
    // The value stays empty, so the walk reads count values from wherever the offset leads: in the
    // note, in the section or in neither.
    m_entries.push_back({tag, format, count, {}, offset});
    return *this;
  }
  // Writes this entry count instead of the real one.
  NoteBuilder& claimCount(int count) {
    // Only the count field changes; the real entries are still written, so a larger claim makes
    // the walk read on past the last of them.
    m_claimedCount = count;
    return *this;
  }

  Bytes build() const {
    Bytes note = m_header;
    // Values start after the header, the 2-byte count, 12 bytes per entry and the 4-byte link:
    // with the 12-byte Fujifilm header and six entries, 12 + 2 + 72 + 4 = 90.
    const std::size_t valuesAt = note.size() + 2 + 12 * m_entries.size() + 4;
    Bytes values;
    testing::append(
        note, shorts({m_claimedCount.value_or(static_cast<int>(m_entries.size()))}, m_bigEndian));
    for (const Entry& e : m_entries) {
      // Tag, format and count go in the note's byte order, then 4 bytes that hold either the value
      // or its offset.
      testing::append(note, shorts({e.tag, e.format}, m_bigEndian));
      testing::append(note, longs({e.count}, m_bigEndian));
      if (e.offset) {
        testing::append(note, longs({*e.offset}, m_bigEndian));
      } else if (e.value.size() <= 4) {
        Bytes inline4 = e.value;
        inline4.resize(4);
        testing::append(note, inline4);
      } else {
        // Position valuesAt + values.size() is offset + valueBase.
        const auto position = static_cast<std::int64_t>(valuesAt + values.size());
        testing::append(note, longs({position - m_valueBase}, m_bigEndian));
        testing::append(values, e.value);
      }
    }
    // A zero link follows the last entry, then the out-of-entry values in entry order.
    testing::append(note, longs({0}, m_bigEndian));
    testing::append(note, values);
    return note;
  }

 private:
  // offset is set only by entryAt, and value is then empty.
  struct Entry {
    std::uint16_t tag;
    std::uint16_t format;
    std::int64_t count;
    Bytes value;
    std::optional<std::int64_t> offset;
  };
  Bytes m_header;
  bool m_bigEndian;
  std::int64_t m_valueBase;
  std::vector<Entry> m_entries;
  std::optional<int> m_claimedCount;
};

// Keeps the walk's order, so comparing these lists also checks the order of the kept entries.
std::vector<std::string> namesOf(const std::vector<TTagEntry>& kept) {
  std::vector<std::string> names;
  for (const auto& e : kept) names.emplace_back(e.tagName);
  return names;
}

TEST(ChooseMakerTable, ChoosesByTheFirstFiveLettersOfTheMake) {
  struct Case {
    const char* label;
    const char* make;
    const char* model;
    std::string_view version;
    bool fromTiff;
    std::string_view noteStart;
    std::optional<MakerNoteLayout> expected;
  };
  constexpr std::int64_t kPos = 499;  // the maker note's position in the section
  // Expected valueBase for offsets counted from section byte 8: 8 - 499 = -491, so note position
  // offset - 491 is section position offset + 8.
  constexpr std::int64_t kFromHeader = 8 - kPos;
  using enum MakerTableId;
  // The first five letters of the make pick the table and their letter case does not matter, so
  // 'KONICA MINOLTA' and the three-letter make get none; for Nikon, version, fromTiff, model and
  // the note's first bytes choose type A with an 8-byte header or type B at directory 18 or 0.
  const Case cases[] = {
      {"Nikon, version above 0210", "NIKON CORPORATION", "NIKON D70s", "0220", false, "Nikon\0"sv,
       MakerNoteLayout{kNikonB, 18, 10, -1}},
      {"Nikon in any letter case", "nikon corporation", "NIKON D70s", "0220", false, "",
       MakerNoteLayout{kNikonB, 18, 10, -1}},
      {"Nikon TIFF without version, D model", "NIKON", "NIKON D1X", "", true, "",
       MakerNoteLayout{kNikonB, 18, 10, -1}},
      {"Nikon TIFF without version, model without blank", "NIKON", "D100", "", true, "",
       MakerNoteLayout{kNikonB, 18, 10, -1}},
      {"Nikon JPEG without version", "NIKON", "NIKON D1X", "", false, "Nikon\0"sv,
       MakerNoteLayout{kNikonA, 8, kFromHeader}},
      {"Nikon TIFF without version, E model", "NIKON", "NIKON E950", "", true, "",
       MakerNoteLayout{kNikonB, 0, kFromHeader}},
      {"Nikon 0210 with its header", "NIKON", "E950", "0210", false, "Nikon\0\1\0"sv,
       MakerNoteLayout{kNikonA, 8, kFromHeader}},
      {"Nikon 0210 without header", "NIKON", "E5000", "0210", false, "\x15\0"sv,
       MakerNoteLayout{kNikonB, 0, kFromHeader}},
      {"Olympus", "OLYMPUS OPTICAL CO.,LTD", "C2040Z", "0210", false, "OLYMP\0"sv,
       MakerNoteLayout{kOlympus, 8, kFromHeader, 8}},
      {"Casio with QVC header", "CASIO COMPUTER CO.,LTD.", "EX-S1", "0220", false, "QVC\0"sv,
       MakerNoteLayout{kCasioB, 6, kFromHeader}},
      {"Casio without header", "CASIO", "QV-3000EX", "0210", false, "\0\x1a"sv,
       MakerNoteLayout{kCasioA, 0, kFromHeader}},
      {"Fujifilm", "FUJIFILM", "FinePix40i", "0210", false, "FUJIFILM",
       MakerNoteLayout{kFujifilm, 12, 0, -1, true}},
      {"Canon", "Canon", "Canon EOS", "0220", false, "", MakerNoteLayout{kCanon, 0, kFromHeader}},
      {"Seiko", "SEIKO EPSON CORP.", "PhotoPC", "0210", false, "",
       MakerNoteLayout{kSeiko, 8, kFromHeader}},
      {"Sanyo", "SANYO Electric Co.,Ltd.", "SR6", "0210", false, "",
       MakerNoteLayout{kSanyo, 8, kFromHeader}},
      {"Minolta", "Minolta Co., Ltd.", "DiMAGE", "0210", false, "",
       MakerNoteLayout{kMinolta, 0, kFromHeader}},
      {"Panasonic", "Panasonic", "DMC-FZ5", "0220", false, "Panasonic", std::nullopt},
      {"Konica Minolta", "KONICA MINOLTA", "DiMAGE", "0220", false, "", std::nullopt},
      {"make shorter than five letters", "Nik", "", "0220", false, "", std::nullopt},
      {"no make", "", "", "", false, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes note = text(c.noteStart);
    // The source is make, model, version, TIFF flag, note bytes and the note's position; the note
    // holds only the first bytes a case needs.
    const auto layout = ChooseMakerTable({c.make, c.model, c.version, c.fromTiff, note, kPos});
    ASSERT_EQ(layout.has_value(), c.expected.has_value());
    if (!layout) continue;
    EXPECT_EQ(layout->table, c.expected->table);
    EXPECT_EQ(layout->directoryOffset, c.expected->directoryOffset);
    EXPECT_EQ(layout->valueBase, c.expected->valueBase);
    EXPECT_EQ(layout->outerBase, c.expected->outerBase);
    EXPECT_EQ(layout->intelOrder, c.expected->intelOrder);
  }
}

// A Fujifilm maker note: "FUJIFILM", the directory offset 12 (Intel), the directory; values count
// from the note's first byte.
NoteBuilder fujifilmNote() {
  // The directory offset goes low byte first because the Fujifilm layout reads in Intel order, and
  // base 0 matches that layout's valueBase.
  Bytes header = text("FUJIFILM");
  testing::append(header, longs({12}));
  return NoteBuilder(header, false, 0);
}

TEST(ReadMakerNote, ReadsAFujifilmNoteInIntelOrderInsideAMotorolaFile) {
  const Bytes note = fujifilmNote()
                         .entry(0x0000, kUndefined, 4, text("0130"))
                         .entry(0x1000, kAscii, 8, text("NORMAL \0"sv))
                         .entry(0x1001, kShort, 1, shorts({3}))
                         .entry(0x1032, kShort, 1, shorts({1}))
                         .entry(0x4321, kShort, 1, shorts({1}))
                         .entry(0x1002, kShort, 1, shorts({256}))
                         .build();
  const Bytes section(64, 0);
  std::vector<TTagEntry> kept;
  WalkBudget budget;
  // The context says Motorola, yet every value must come out in the note's own Intel order.
  const auto outcome = ReadMakerNote({"FUJIFILM", "FinePix40i", "0210", false, note, 299}, section,
                                     ValueContext{bytes::ByteOrder::Big}, kept, budget);
  EXPECT_TRUE(outcome.recognised);
  EXPECT_EQ(outcome.errorText, "");
  // The first row (Version), the skipped tag and the tag the table does not name are not kept.
  ASSERT_EQ(namesOf(kept), (std::vector<std::string>{"Quality", "Sharpness", "WhiteBalance"}));
  EXPECT_EQ(kept[0].valueText, "\"NORMAL \"");
  EXPECT_EQ(kept[1].valueText, "Normal");
  EXPECT_EQ(kept[2].valueText, "Daylight");
  for (const auto& e : kept) {
    // Maker-note entries carry origin 1, where DecodeTagEntry gives main-table entries 0, and
    // these rows are described by their names.
    EXPECT_EQ(e.origin, 1);
    EXPECT_EQ(e.description, e.tagName);
  }
  EXPECT_EQ(kept[1].format, kShort);
  // The raw bytes keep the note's Intel order: 3 is stored as 03 00, not 00 03.
  EXPECT_EQ(kept[1].rawBytes, "\x03\x00"sv);
}

TEST(ReadMakerNote, ReadsANikonTypeBNoteWithItsOwnTiffHeader) {
  // "Nikon", a version, then a Motorola TIFF header at offset 10 whose directory is at 8.
  Bytes header = text("Nikon\0\x02\x10\0\0MM\0\x2a"sv);
  // The header's directory offset 8 counts from the TIFF header at note byte 10, putting the
  // directory at 18, where the layout expects type B's directory.
  testing::append(header, longs({8}, true));
  const Bytes note =
      NoteBuilder(header, true, 10)
          .entry(0x0001, kUndefined, 4, text("0210"))
          .entry(0x0002, kShort, 2, shorts({0, 200}, true))
          .entry(0x0004, kAscii, 8, text("FINE   \0"sv))
          .entry(0x0084, kRational, 4, rationals({{180, 10}, {700, 10}, {35, 10}, {45, 10}}, true))
          .entry(0x008D, kUndefined, 8, text("MODE2   "))
          .entry(0x0010, kUndefined, 4, text("skip"))
          .build();
  std::vector<TTagEntry> kept;
  WalkBudget budget;
  const auto outcome =
      ReadMakerNote({"NIKON CORPORATION", "NIKON D70s", "0220", false, note, 899}, Bytes(16, 0),
                    ValueContext{bytes::ByteOrder::Big, ','}, kept, budget);
  EXPECT_EQ(outcome.errorText, "");
  // The version entry 0x0001 and the 0x0010 entry lie in the directory but are not kept.
  ASSERT_EQ(namesOf(kept),
            (std::vector<std::string>{"ISOSpeed", "Quality", "LensInformation", "ColorMode"}));
  EXPECT_EQ(kept[0].description, "ISO Speed");
  EXPECT_EQ(kept[0].valueText, "0, 200");
  EXPECT_EQ(kept[1].valueText, "\"FINE   \"");
  // Four rationals give a focal range and an aperture range, each decimal printed with the
  // context's ','.
  EXPECT_EQ(kept[2].valueText, "18,0-70,0(mm)  F3,5-F4,5");
  EXPECT_EQ(kept[3].valueText, "Mode 2 (Adobe RGB)");
}

// An Olympus note at position 100 of a 200-byte section that holds "OUTSIDE" at position 158;
// the note's value offsets count from the section's TIFF header at position 8.
constexpr std::int64_t kOlympusNotePos = 100;
// With the 8-byte header and valueBase 8 - 100 = -92, offset 150 reaches note byte 58, which is
// section byte 158.
NoteBuilder olympusNote() { return NoteBuilder(text("OLYMP\0\1\0"sv), false, 8 - kOlympusNotePos); }

// The entries kept from such a note placed in such a section; the walk must end without error.
std::vector<TTagEntry> readInSection(const NoteBuilder& builder) {
  const Bytes note = builder.build();
  Bytes section(200, 0);
  // The note must end before byte 158 so the text there stays outside it; the 56-byte note of the
  // next test fills section bytes 100 to 155.
  std::copy(note.begin(), note.end(), section.begin() + kOlympusNotePos);
  const Bytes outside = text("OUTSIDE\0"sv);
  std::copy(outside.begin(), outside.end(), section.begin() + 158);

  std::vector<TTagEntry> kept;
  WalkBudget budget;
  const auto outcome =
      ReadMakerNote({"OLYMPUS OPTICAL CO.,LTD", "C2040Z", "0210", false, note, kOlympusNotePos},
                    section, ValueContext{bytes::ByteOrder::Little}, kept, budget);
  // Every caller expects a walk without error, so that check lives here rather than in each test.
  EXPECT_EQ(outcome.errorText, "");
  return kept;
}

TEST(ReadMakerNote, ReadsValuesOutsideTheNoteFromTheExifSection) {
  NoteBuilder builder = olympusNote();
  // Offset 150 points past the 56-byte note into the section, offset 100000 fits neither, and the
  // 6-byte CameraID value sits inside the note after the directory.
  builder
      .entryAt(0x0207, kAscii, 8, 150)     // section position 158, past the note's end
      .entryAt(0x0208, kAscii, 8, 100000)  // in neither
      .entry(0x0209, kAscii, 6, text("C2040\0"sv));
  const auto kept = readInSection(builder);
  ASSERT_EQ(kept.size(), 3U);
  EXPECT_EQ(kept[0].valueText, "\"OUTSIDE\"");
  // A value found nowhere still keeps its entry, with an empty quoted text and no raw bytes.
  EXPECT_EQ(kept[1].valueText, "\"\"");
  EXPECT_TRUE(kept[1].rawBytes.empty());
  EXPECT_EQ(kept[2].tagName, "CameraID");
  EXPECT_EQ(kept[2].valueText, "\"C2040\"");
}

TEST(ReadMakerNote, ReadsAComponentCountOf2To31OrMoreAsUnsigned) {
  // As in the directories, such a count claims a value far longer than the note: it is read from
  // the EXIF section, cut at the section's end.
  NoteBuilder builder = olympusNote();
  // 0x8000'0008 is 2^31 + 8; read unsigned, it runs from section byte 158 to the end at 200, 42
  // bytes, while the text stops at the zero after OUTSIDE.
  builder.entryAt(0x0207, kAscii, 0x8000'0008, 150);
  const auto kept = readInSection(builder);
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0].valueText, "\"OUTSIDE\"");
  EXPECT_EQ(kept[0].rawBytes.size(), 42U);
}

TEST(ReadMakerNote, EndsAtACountThatPointsPastTheNote) {
  const Bytes note = fujifilmNote()
                         .entry(0x1001, kShort, 1, shorts({3}))
                         .entry(0x1010, kShort, 1, shorts({1}))
                         .claimCount(40)
                         .build();
  std::vector<TTagEntry> kept;
  WalkBudget budget;
  const auto outcome =
      ReadMakerNote({"FUJIFILM", "", "", false, note, 0}, note, ValueContext{}, kept, budget);
  EXPECT_TRUE(outcome.recognised);
  EXPECT_TRUE(outcome.errorText.starts_with("Error Detected = ")) << outcome.errorText;
  // The entries before the end are kept.
  EXPECT_EQ(namesOf(kept), (std::vector<std::string>{"Sharpness", "FlashMode"}));
}

TEST(ReadMakerNote, EndsWhenTheDirectoryLiesOutsideTheNote) {
  std::vector<TTagEntry> kept;
  WalkBudget budget;
  // Twelve bytes: the name and a directory offset of 12, so the directory would start exactly at
  // the note's end.
  const Bytes shortNote = text("FUJIFILM\x0c\0\0\0"sv);
  const auto outcome = ReadMakerNote({"FUJIFILM", "", "", false, shortNote, 0}, shortNote,
                                     ValueContext{}, kept, budget);
  EXPECT_TRUE(outcome.errorText.starts_with("Error Detected = "));
  EXPECT_TRUE(kept.empty());
}

TEST(ReadMakerNote, LeavesAnUnknownMakeAlone) {
  // The directory is well formed, so an empty result here comes from the make alone.
  const Bytes note = fujifilmNote().entry(0x1001, kShort, 1, shorts({3})).build();
  std::vector<TTagEntry> kept;
  WalkBudget budget;
  const auto outcome = ReadMakerNote({"Panasonic", "DMC-FZ5", "0220", false, note, 0}, note,
                                     ValueContext{}, kept, budget);
  EXPECT_FALSE(outcome.recognised);
  EXPECT_EQ(outcome.errorText, "");
  EXPECT_TRUE(kept.empty());
}

TEST(ReadMakerNote, StaysInsideItsBytesOnArbitraryInput) {
  // Random notes with a directory of table tags, random formats, counts and offsets, for every
  // make; the sanitizer build checks every read.
  const char* makes[] = {"NIKON", "OLYMPUS", "CASIO", "FUJIFILM",
                         "Canon", "SEIKO",   "SANYO", "MINOLTA"};
  // A fixed seed makes every round repeat exactly on each run.
  std::mt19937 random(20240611);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::size_t keptInAll = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes note(static_cast<std::size_t>(below(300)));
    for (auto& b : note) b = static_cast<std::uint8_t>(below(256));
    Bytes section(static_cast<std::size_t>(below(400)));
    for (auto& b : section) b = static_cast<std::uint8_t>(below(256));
    const bool bigEndian = below(2) == 0;
    // Every make in the list has a table, so a layout is asserted; the version moves Nikon between
    // its layouts.
    const MakerNoteSource source{makes[round % std::size(makes)],
                                 "NIKON D1",
                                 below(2) == 0 ? "0220" : "0210",
                                 false,
                                 note,
                                 static_cast<std::uint64_t>(below(400))};
    const auto layout = ChooseMakerTable(source);
    ASSERT_TRUE(layout.has_value());

    // The directory is written in Intel order when the layout demands it, otherwise in the random
    // order the context reports.
    const bool be = layout->intelOrder ? false : bigEndian;
    // Writes that would run past a short note are dropped, leaving those bytes random.
    const auto put = [&](std::size_t at, const Bytes& bytes) {
      if (at + bytes.size() <= note.size())
        std::copy(bytes.begin(), bytes.end(), note.begin() + at);
    };
    const auto rows = MakerTableRows(layout->table);
    const auto d = static_cast<std::size_t>(layout->directoryOffset);
    // One count in four may claim up to 65535 entries; the others stay under 12.
    const int count = below(4) == 0 ? below(65536) : below(12);
    put(d, shorts({count}, be));
    // At most 24 entries are written; any claimed beyond them read whatever random bytes follow.
    for (int i = 0; i < std::min(count, 24); ++i) {
      const std::size_t e = d + 2 + 12 * static_cast<std::size_t>(i);
      // Tags are drawn from the chosen table's rows, so lookups succeed and values reach their
      // formatters.
      const auto tag =
          rows[static_cast<std::size_t>(below(static_cast<int>(rows.size())))].tagNumber;
      put(e, shorts({tag, below(14)}, be));
      // One component count in four is a multiple of 4 just under 2^32, far more than any note or
      // section holds; the rest stay under 40.
      put(e + 4, longs({below(4) == 0 ? std::int64_t{below(1 << 30)} * 4 : below(40)}, be));
      // Half the entries get an offset from -100 to 399, written as its 32-bit pattern; the rest
      // keep the random bytes already there.
      if (below(2) == 0) put(e + 8, longs({below(500) - 100}, be));
    }

    std::vector<TTagEntry> kept;
    WalkBudget budget;
    // The outcome is ignored: only reads out of bounds, caught by the sanitizer, and the origin of
    // kept entries are checked.
    ReadMakerNote(source, section, ValueContext{orderOf(bigEndian)}, kept, budget);
    for (const auto& e : kept) EXPECT_EQ(e.origin, 1);
    keptInAll += kept.size();
  }
  EXPECT_GT(keptInAll, 4000U);  // the directories were walked, not refused at the count
}

TEST(MakerTables, DescribeEveryRow) {
  using enum MakerTableId;
  for (const MakerTableId table : {kNikonA, kNikonB, kOlympus, kCasioA, kCasioB, kFujifilm, kCanon,
                                   kSeiko, kSanyo, kMinolta}) {
    for (const TagRow& row : MakerTableRows(table)) {
      SCOPED_TRACE(row.tagName);
      EXPECT_FALSE(row.description.empty());
    }
  }
  // Descriptions are stored as they stand, a leading tab included, and the Seiko table ends with a
  // row described as 'skip'.
  EXPECT_EQ(MakerTableRows(kCasioB)[12].description, "\tPrint Image Matching Info");
  EXPECT_EQ(MakerTableRows(kSeiko).back().description, "skip");
}

}  // namespace
}  // namespace tavik::media
