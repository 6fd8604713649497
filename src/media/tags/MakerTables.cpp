#include "media/tags/MakerTables.h"

#include <algorithm>
#include <array>
#include <utility>

#include "bytes/ByteReader.h"
#include "media/tiff/IfdWalk.h"
#include "media/tiff/Tags.h"

namespace tavik::media {
namespace {

// Maker rows without a description of their own are described by their name.
template <std::size_t N>
constexpr std::array<TagRow, N> describedByName(std::array<TagRow, N> rows) {
  for (TagRow& row : rows) {
    if (row.description.empty()) row.description = row.tagName;
  }
  return rows;
}

// Rows: tag number, name, description, code list, format text, formatter.
// clang-format off
constexpr auto kNikonARows = describedByName(std::to_array<TagRow>({
    {0x0002, "FamilyID", "", "", "", nullptr},
    {0x0003, "Quality", "", "1:Vga Basic,2:Vga Normal,3:Vga Fine,4:SXGA Basic,5:SXGA Normal,6:SXGA Fine10:2 Mpixel Basic,11:2 Mpixel Normal,12:2 Mpixel Fine", "", nullptr},
    {0x0004, "ColorMode", "", "1:Color,2:Monochrome", "", nullptr},
    {0x0005, "ImageAdjustment", "", "0:Normal,1:Bright+,2:Bright-,3:Contrast+,4:Contrast-", "", nullptr},
    {0x0006, "ISOSpeed", "", "0:ISO80,2:ISO160,4:ISO320,5:ISO100", "", nullptr},
    {0x0007, "WhiteBalance", "", "0:Auto,1:Preset,2:Daylight,3:Incandescense,4:Fluorescence,5:Cloudy,6:SpeedLight", "", nullptr},
    {0x0008, "Focus", "", "", "", nullptr},
    {0x0009, "Skip", "", "", "", nullptr},
    {0x000A, "DigitalZoom", "", "", "", nullptr},
    {0x000B, "Converter", "", "0:Not used,1:Used", "", nullptr},
    {0x0F00, "Skip", "", "", "", nullptr},
}));

constexpr auto kNikonBRows = describedByName(std::to_array<TagRow>({
    {0x0001, "FamilyID", "Family ID", "", "", nullptr},
    {0x0002, "ISOSpeed", "ISO Speed", "", "", nullptr},
    {0x0003, "ColorMode", "Color Mode", "", "", nullptr},
    {0x0004, "Quality", "", "", "", nullptr},
    {0x0005, "WhiteBalance", "White Balance", "", "", nullptr},
    {0x0006, "ImageSharpening", "Image Sharpening", "", "", nullptr},
    {0x0007, "FocusMode", "Focus Mode", "", "", nullptr},
    {0x0008, "FlashSetting", "Flash Setting", "", "", nullptr},
    {0x0009, "AutoFlashMode", "Auto Flash Mode", "", "", nullptr},
    {0x000A, "Skip", "", "", "", nullptr},
    {0x000B, "WhiteBiasValue", "White Bias Value", "", "", nullptr},
    {0x000F, "DigitalZoom", "Digital Zoom", "", "", nullptr},
    {0x0010, "Skip", "", "", "", nullptr},
    {0x0011, "Skip", "", "", "", nullptr},
    {0x0080, "ImageAdjustment", "Image Adjustment", "", "", nullptr},
    {0x0081, "ImageAdjustment", "Image Adjustment", "", "", nullptr},
    {0x0082, "Adapter", "", "", "", nullptr},
    {0x0084, "LensInformation", "Lens information", "", "", formatLens},
    {0x0085, "ManualFocusDistance", "Manual Focus Distance", "", "", nullptr},
    {0x0086, "DigitalZoom", "Digital Zoom", "", "", nullptr},
    {0x0088, "FocusArea", "Focus Area", "", "", nullptr},
    {0x0089, "Mode", "", "", "", nullptr},
    {0x008D, "ColorMode", "Color Mode", "", "", formatColorMode},
    {0x008F, "SceneMode", "Scene Mode", "", "", nullptr},
    {0x0092, "HueAdjustment", "Hue Adjustment", "", "", nullptr},
    {0x0094, "Saturation", "", "", "", nullptr},
    {0x0095, "NoiseReduction", "Noise Reduction", "", "", nullptr},
    {0x0F00, "Skip", "", "", "", nullptr},
}));

constexpr auto kOlympusRows = describedByName(std::to_array<TagRow>({
    {0x0200, "SpecialMode", "", "", "", nullptr},
    {0x0201, "JpegQual", "", "1:SQ,2:HQ,3:SHQ,4:Raw", "", nullptr},
    {0x0202, "Macro", "", "0=Normal,1:Macro;", "", nullptr},
    {0x0203, "Skip", "", "", "", nullptr},
    {0x0204, "DigiZoom", "Digital Zoom Ratio", "", "", nullptr},
    {0x0205, "Skip", "", "", "", nullptr},
    {0x0206, "Skip", "", "", "", nullptr},
    {0x0207, "Firmware", "", "", "", nullptr},
    {0x0208, "PictInfo", "Picture Info", "", "", nullptr},
    {0x0209, "CameraID", "Camera ID", "", "", nullptr},
    {0x0F00, "Skip", "", "", "", nullptr},
    {0x1004, "FlashMode", "Flash Mode", "", "", nullptr},
    {0x1006, "Bracket", "", "", "", nullptr},
    {0x100B, "FocusMode", "Focus Mode", "", "", nullptr},
    {0x100C, "FocusDistance", "Focus Distance", "", "", nullptr},
    {0x100D, "Zoom", "", "", "", nullptr},
    {0x100E, "MacroFocus", "Macro Focus", "", "", nullptr},
    {0x100F, "Sharpness", "", "", "", nullptr},
    {0x1011, "ColorMatrix", "Color Matrix", "", "", nullptr},
    {0x1012, "BlackLevel", "Black Level", "", "", nullptr},
    {0x1015, "WhiteBalance", "White Balance", "", "", nullptr},
    {0x1017, "RedBias", "Red Bias", "", "", nullptr},
    {0x1018, "BlueBias", "Blue Bias", "", "", nullptr},
    {0x101A, "SerialNumber", "", "", "", nullptr},
    {0x1023, "FlashBias", "Flash Bias", "", "", nullptr},
    {0x1029, "Contrast", "", "", "", nullptr},
    {0x102A, "SharpnessFactor", "Sharpness Factor", "", "", nullptr},
    {0x102B, "ColorControl", "Color Control", "", "", nullptr},
    {0x102C, "ValidBits", "Valid Bits", "", "", nullptr},
    {0x102D, "Coring", "Coring Filter", "", "", nullptr},
    {0x102E, "FinalWidth", "Final Width", "", "", nullptr},
    {0x102F, "FinalHeight", "Final Height", "", "", nullptr},
    {0x1034, "CompressionRatio", "Compression Ratio", "", "", nullptr},
}));

constexpr auto kCasioARows = describedByName(std::to_array<TagRow>({
    {0x0001, "RecordingMode", "", "1:Single Shutter,2:Panorama,3:Night Scene,4:Portrait,5:Landscape", "", nullptr},
    {0x0002, "Quality", "", "1:Economy,2:Normal,3:Fine", "", nullptr},
    {0x0003, "FocusingMode", "", "2:Macro,3:Auto Focus,4:Manual Focus,5:Infinity", "", nullptr},
    {0x0004, "FlashMode", "", "1:Auto,2:On,3:Off,4:Red Eye Reduction", "", nullptr},
    {0x0005, "FlashIntensity", "", "11:Weak,13:Normal,15:Strong", "", nullptr},
    {0x0006, "ObjectDistance", "", "", "", nullptr},
    {0x0007, "WhiteBalance", "", "1:Auto,2:Tungsten,3:Daylight,4:Fluorescent,5:Shade,129:Manual", "", nullptr},
    {0x0008, "Skip", "", "", "", nullptr},
    {0x0009, "Skip", "", "", "", nullptr},
    {0x000A, "DigitalZoom", "", "65536:Off,65537:2X Digital Zoom", "", nullptr},
    {0x000B, "Sharpness", "", "0:Normal,1:Soft,2:Hard", "", nullptr},
    {0x000C, "Contrast", "", "0:Normal,1:Low,2:High", "", nullptr},
    {0x000D, "Saturation", "", "0:Normal,1:Low,2:High", "", nullptr},
    {0x000E, "Skip", "", "", "", nullptr},
    {0x000F, "Skip", "", "", "", nullptr},
    {0x0010, "Skip", "", "", "", nullptr},
    {0x0011, "Skip", "", "", "", nullptr},
    {0x0012, "Skip", "", "", "", nullptr},
    {0x0013, "Skip", "", "", "", nullptr},
    {0x0014, "CCDSensitivity", "", "64:Normal,125:+1.0,250:+2.0,244:+3.0,80:Normal,100:High", "", nullptr},
    {0x0015, "Skip", "", "", "", nullptr},
    {0x0016, "Skip", "", "", "", nullptr},
    {0x0017, "Skip", "", "", "", nullptr},
    {0x0018, "Skip", "", "", "", nullptr},
    {0x0019, "Skip", "", "", "", nullptr},
    {0x001A, "Skip", "", "", "", nullptr},
}));

constexpr auto kCasioBRows = describedByName(std::to_array<TagRow>({
    {0x0002, "ThumbnailDimensions", "Thumbnail Dimensions", "", "", nullptr},
    {0x0003, "ThumbnailSize", "Thumbnail Size", "", "", nullptr},
    {0x0004, "ThumbnailOffset", "Thumbnail OffSet", "", "", nullptr},
    {0x0008, "Quality", "", "1:Fine,2:Super Fine", "", nullptr},
    {0x0009, "ImageSize", "", "0:640 x 480,4:1600 x 1200,5:2048 x 1536,20:2288 x 1712,21:2592 x 1944,22:2304 x 1728,36:3008 x 2008", "", nullptr},
    {0x000D, "FocusMode", "", "0:Normal,1:Macro", "", nullptr},
    {0x0014, "IsoSensitivity", "", "3:50,4:64,6:100,9:200", "", nullptr},
    {0x0019, "WhiteBalance", "", "0:Auto,1:Daylight,2:Shade,3:Tungsten,4:Fluorescent,5:Manual", "", nullptr},
    {0x001D, "FocalLength", "Focal Length (.1 mm)", "", "", nullptr},
    {0x001F, "Saturation", "", "0:-1,1:Normal,2:+1", "", nullptr},
    {0x0020, "Contrast", "", "0:-1,1:Normal,2:+1", "", nullptr},
    {0x0021, "Sharpness", "", "0:-1,1:Normal,2:+1", "", nullptr},
    {0x0E00, "PIM", "\tPrint Image Matching Info", "", "", nullptr},
    {0x2000, "Skip", "", "", "", nullptr},
    {0x2001, "Skip", "", "", "", nullptr},
    {0x2002, "Skip", "", "", "", nullptr},
    {0x2003, "Skip", "", "", "", nullptr},
    {0x2011, "WhiteBalanceBias", "White Balance Bias", "", "", nullptr},
    {0x2013, "Skip", "", "", "", nullptr},
    {0x2012, "WhiteBalance", "White Balance", "0:Manual,1:Auto,4:Flash,12:Flash", "", nullptr},
    {0x2021, "Skip", "", "", "", nullptr},
    {0x2022, "ObjectDistance", "Object Distance (mm)", "", "", nullptr},
    {0x2023, "Skip", "", "", "", nullptr},
    {0x2031, "Skip", "", "", "", nullptr},
    {0x2032, "Skip", "", "", "", nullptr},
    {0x2033, "Skip", "", "", "", nullptr},
    {0x2034, "FlashDistance", "Flash Distance", "", "", nullptr},
    {0x3000, "RecordMode", "Record Mode", "2:Normal", "", nullptr},
    {0x3001, "SelfTimer", "Self Timer", "0:Off,1:On", "", nullptr},
    {0x3002, "Quality", "", "1:Economy,2:Normal,3:Fine", "", nullptr},
    {0x3003, "FocusMode", "Focus Mode", "1:Fixed,3:Auto Focus,6:Multi-Area Auto Focus", "", nullptr},
    {0x3005, "Skip", "", "", "", nullptr},
    {0x3006, "TimeZone", "Time Zone", "", "", nullptr},
    {0x3007, "BestshotMode", "Bestshot Mode", "0:Off,1:On", "", nullptr},
    {0x3011, "Skip", "", "", "", nullptr},
    {0x3012, "Skip", "", "", "", nullptr},
    {0x3013, "Skip", "", "", "", nullptr},
    {0x3014, "CCDSensitivity", "CCD Sensitivity", "", "", nullptr},
    {0x3015, "ColorMode", "Color Mode", "0:Off,1:On", "", nullptr},
    {0x3016, "Enhancement", "", "0:Off,1:On", "", nullptr},
    {0x3017, "Filter", "", "0:Off,1:On", "", nullptr},
    {0x3018, "Skip", "", "", "", nullptr},
    {0x3019, "Skip", "", "", "", nullptr},
    {0x301A, "Skip", "", "", "", nullptr},
    {0x301B, "Skip", "", "", "", nullptr},
}));

constexpr auto kFujifilmRows = describedByName(std::to_array<TagRow>({
    {0x0000, "Version", "", "", "", nullptr},
    {0x1000, "Quality", "", "", "", nullptr},
    {0x1001, "Sharpness", "", "1:Soft,2:Soft,3:Normal,4:Hard,5:Hard", "", nullptr},
    {0x1002, "WhiteBalance", "", "0:Auto,256:Daylight,512:Cloudy,768:DaylightColor-fluorescence,769:DaywhiteColor-fluorescence,770:White-fluorescence,1024:Incandenscense,3840:Custom white balance.", "", nullptr},
    {0x1003, "Color", "", "0:Normal,256:High,512:Low", "", nullptr},
    {0x1004, "Tone", "", "0:Normal,256:High,512:Low", "", nullptr},
    {0x1010, "FlashMode", "", "0:Auto,1:On,2:Off,3:Red-eye reduction", "", nullptr},
    {0x1011, "FlashStrength", "", "", "", nullptr},
    {0x1020, "Macro", "", "0:Off,1:On", "", nullptr},
    {0x1021, "Focusmode", "", "0:Auto Focus,1:Manual Focus", "", nullptr},
    {0x1030, "SlowSync", "", "0:Off,1:On", "", nullptr},
    {0x1031, "PictureMode", "", "0:Auto,1:Portrait scene,2:Landscape scene,4:Sports scene,5:Night scene,6:Program AE,256:Aperture prior AE,512:Shutter prior AE,768:Manual exposure", "", nullptr},
    {0x1032, "Skip", "", "", "", nullptr},
    {0x1100, "ContTake/Bracket", "", "0:Off,1:On", "", nullptr},
    {0x1200, "Skip", "", "", "", nullptr},
    {0x1300, "BlurWarning", "", "0:No blur warning,1:Blur warning", "", nullptr},
    {0x1301, "FocusWarning", "", "0:Auto Focus good,1:Out of focus", "", nullptr},
    {0x1302, "AEWarning", "", "0:AE good,1:Over exposure", "", nullptr},
}));

constexpr auto kCanonRows = describedByName(std::to_array<TagRow>({
    {0x0000, "Skip", "", "", "", nullptr},
    {0x0001, "ExposureInfo1", "", "", "", keepRenderedText},
    {0x0002, "Skip", "", "", "", nullptr},
    {0x0003, "Skip", "", "", "", nullptr},
    {0x0004, "ExposureInfo2", "", "", "", keepRenderedText},
    {0x0006, "ImageType", "", "", "", nullptr},
    {0x0007, "FirmwareVersion", "", "", "", nullptr},
    {0x0008, "ImageNumber", "", "", "", nullptr},
    {0x0009, "OwnerName", "", "", "", nullptr},
    {0x000A, "Skip", "", "", "", nullptr},
    {0x000B, "Skip", "", "", "", nullptr},
    {0x000C, "CameraSerialNumber", "", "", "", nullptr},
    {0x000D, "Skip", "", "", "", nullptr},
    {0x000E, "Skip", "", "", "", nullptr},
    {0x000F, "CustomFunctions", "", "", "", keepRenderedText},
    {0x0010, "Skip", "", "", "", nullptr},
}));

constexpr auto kSeikoRows = describedByName(std::to_array<TagRow>({
    {0x0200, "Special Mode", "", "", "", nullptr},
    {0x0201, "JpegQuality", "", "", "", nullptr},
    {0x0202, "Macro", "", "", "", nullptr},
    {0x0203, "Skip", "", "", "", nullptr},
    {0x0204, "DigiZoom", "", "", "", nullptr},
    {0x0209, "CameraID", "", "", "", nullptr},
    {0x020A, "Comments", "", "", "", nullptr},
    {0x020B, "Width", "", "", "", nullptr},
    {0x020C, "Height", "", "", "", nullptr},
    {0x020D, "SoftRelease", "", "", "", nullptr},
    {0x0300, "??", "", "", "", nullptr},
    {0x0F00, "skip", "", "", "", nullptr},
}));

constexpr auto kSanyoRows = describedByName(std::to_array<TagRow>({
    {0x0200, "Special Mode", "", "", "", nullptr},
    {0x0201, "JpegQuality", "", "", "", nullptr},
    {0x0202, "Macro", "", "", "", nullptr},
    {0x0203, "Skip", "", "", "", nullptr},
    {0x0204, "DigiZoom", "", "", "", nullptr},
    {0x0F00, "DataDump", "", "", "", nullptr},
}));

constexpr auto kMinoltaRows = describedByName(std::to_array<TagRow>({
    {0x0000, "ModelID", "", "", "", nullptr},
    {0x0E00, "PIMdata", "", "", "", nullptr},
}));
// clang-format on

static_assert(kNikonARows.size() == 11 && rowsAreSound(kNikonARows));
static_assert(kNikonBRows.size() == 28 && rowsAreSound(kNikonBRows));
static_assert(kOlympusRows.size() == 33 && rowsAreSound(kOlympusRows));
static_assert(kCasioARows.size() == 26 && rowsAreSound(kCasioARows));
static_assert(kCasioBRows.size() == 45 && rowsAreSound(kCasioBRows));
static_assert(kFujifilmRows.size() == 18 && rowsAreSound(kFujifilmRows));
static_assert(kCanonRows.size() == 16 && rowsAreSound(kCanonRows));
static_assert(kSeikoRows.size() == 12 && rowsAreSound(kSeikoRows));
static_assert(kSanyoRows.size() == 6 && rowsAreSound(kSanyoRows));
static_assert(kMinoltaRows.size() == 2 && rowsAreSound(kMinoltaRows));

// The row of `tag` in `kRows`, through an index sorted at compile time; -1 for none.
template <const auto& kRows>
int rowIndexIn(std::uint16_t tag) {
  static constexpr TagNumberIndex<kRows.size()> kIndex{std::span(kRows)};
  return kIndex.find(tag);
}

struct MakerTable {
  MakerTableId id;
  std::span<const TagRow> rows;
  int (*rowIndex)(std::uint16_t tag);
};

// One entry per MakerTableId, in its order, so the id is the position.
constexpr std::array kMakerTables = {
    MakerTable{MakerTableId::kNikonA, kNikonARows, rowIndexIn<kNikonARows>},
    MakerTable{MakerTableId::kNikonB, kNikonBRows, rowIndexIn<kNikonBRows>},
    MakerTable{MakerTableId::kOlympus, kOlympusRows, rowIndexIn<kOlympusRows>},
    MakerTable{MakerTableId::kCasioA, kCasioARows, rowIndexIn<kCasioARows>},
    MakerTable{MakerTableId::kCasioB, kCasioBRows, rowIndexIn<kCasioBRows>},
    MakerTable{MakerTableId::kFujifilm, kFujifilmRows, rowIndexIn<kFujifilmRows>},
    MakerTable{MakerTableId::kCanon, kCanonRows, rowIndexIn<kCanonRows>},
    MakerTable{MakerTableId::kSeiko, kSeikoRows, rowIndexIn<kSeikoRows>},
    MakerTable{MakerTableId::kSanyo, kSanyoRows, rowIndexIn<kSanyoRows>},
    MakerTable{MakerTableId::kMinolta, kMinoltaRows, rowIndexIn<kMinoltaRows>},
};

constexpr bool inIdOrder(std::span<const MakerTable> tables) {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (static_cast<std::size_t>(tables[i].id) != i) return false;
  }
  return true;
}
static_assert(inIdOrder(kMakerTables) &&
              kMakerTables.size() == static_cast<std::size_t>(MakerTableId::kMinolta) + 1);

const MakerTable& makerTable(MakerTableId id) { return kMakerTables[static_cast<std::size_t>(id)]; }

constexpr std::string_view kErrorPrefix = "Error Detected = ";
// Position of the TIFF header's first byte in an EXIF section.
constexpr std::int64_t kSectionTiffHeader = 8;

// The value text of a maker-note entry, before its formatter or the printable cut.
std::string makerValueText(const TagRow& row, std::uint16_t format,
                           std::span<const std::uint8_t> raw, const ValueContext& context) {
  // Without a formatter the text is cut to a printable length, so long values are copied only
  // as far as they will be kept.
  const std::size_t limit = row.formatter != nullptr ? raw.size() : kMaxPrintableChars;
  if (format == kFormatAscii || format == kFormatUndefined) {
    const auto end =
        format == kFormatAscii ? std::find(raw.begin(), raw.end(), std::uint8_t{0}) : raw.end();
    const auto length = std::min(static_cast<std::size_t>(end - raw.begin()), limit);
    std::string text;
    text.reserve(length + 2);
    text += '"';
    text.append(reinterpret_cast<const char*>(raw.data()), length);
    text += '"';
    return text;
  }
  return ValueListText(raw, format, row.codeList, row.formatSpec, context);
}

// Why a maker-note walk ended early, by the outcome of the walk.
constexpr std::array<std::pair<WalkOutcome, std::string_view>, 5> kWalkFailures = {{
    {WalkOutcome::Malformed, "maker-note directory outside the maker note"},
    {WalkOutcome::Truncated, "maker-note entry outside the maker note"},
    {WalkOutcome::EntriesSpent, "too many entries"},
    {WalkOutcome::ValueBytesSpent, "too many value bytes"},
    {WalkOutcome::ValueRefused, "maker-note value the table cannot format"},
}};

// The error text of a walk that ended early; empty for one that did not.
std::string walkFailure(WalkOutcome outcome) {
  for (const auto& [failure, reason] : kWalkFailures) {
    if (failure == outcome) return std::string(kErrorPrefix).append(reason);
  }
  return {};
}

// Tells the shared directory walk what the entries of a maker note mean.
class MakerNoteVisitor {
 public:
  MakerNoteVisitor(std::span<const std::uint8_t> noteBytes, std::span<const std::uint8_t> section,
                   const MakerNoteLayout& layout, const ValueContext& values,
                   std::vector<TTagEntry>& kept)
      : m_note(noteBytes),
        m_section(section),
        m_layout(layout),
        m_table(makerTable(layout.table)),
        m_values(values),
        m_kept(kept) {}

  void table(const IfdTable&) const {}

  std::optional<std::span<const std::uint8_t>> value(const IfdEntry& entry) {
    const int row = m_table.rowIndex(entry.tag);
    // The table's first row and tags it does not name are never kept; nor are rows to skip.
    if (row <= 0) return std::nullopt;
    m_row = &m_table.rows[static_cast<std::size_t>(row)];
    if (compareNamesIgnoringCase(m_row->description, "SKIP") == 0) return std::nullopt;
    // A value that does not lie in the maker note is looked for in the EXIF section.
    if (entry.valueAt && m_note.holds(*entry.valueAt, entry.size)) {
      return m_note.upTo(*entry.valueAt, entry.size);
    }
    const std::optional<std::uint64_t> outer = rebase(entry.valueOffset, m_layout.outerBase);
    return outer ? m_section.upTo(*outer, entry.size) : std::span<const std::uint8_t>();
  }

  bool take(const IfdEntry& entry, std::span<const std::uint8_t> raw) {
    std::string text = makerValueText(*m_row, entry.format, raw, m_values);
    if (m_row->formatter != nullptr) {
      std::string out;
      if (m_row->formatter(text, m_values.decimalSeparator, out) != ValueStatus::kOk) return false;
      text.swap(out);
    } else {
      PrintableText(text);
    }
    TTagEntry& kept = m_kept.emplace_back(TagEntryFromRow(*m_row));
    kept.origin = 1;
    kept.format = entry.format;
    kept.valueText = std::move(text);
    kept.rawBytes.assign(textView(raw));
    return true;
  }

 private:
  bytes::ByteReader m_note;
  bytes::ByteReader m_section;
  const MakerNoteLayout& m_layout;
  const MakerTable& m_table;
  const ValueContext& m_values;
  std::vector<TTagEntry>& m_kept;
  const TagRow* m_row = nullptr;  // the row of the entry whose value was asked for last
};

}  // namespace

std::span<const TagRow> MakerTableRows(MakerTableId table) { return makerTable(table).rows; }

std::optional<MakerNoteLayout> ChooseMakerTable(const MakerNoteSource& source) {
  std::string key(source.makeText.substr(0, 5));
  std::transform(key.begin(), key.end(), key.begin(), asciiUpper);
  const auto noteStartsWith = [&](std::string_view prefix) {
    return source.noteBytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), source.noteBytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  };
  // Value offsets of most notes count from the TIFF header of the EXIF section.
  const std::int64_t fromSectionHeader =
      kSectionTiffHeader - static_cast<std::int64_t>(source.notePos);

  if (key == "NIKON") {
    // The letter after the model's first blank ("NIKON D70s"), or its first letter without one.
    const std::string_view model = source.modelText;
    const auto blank = model.find(' ');
    const std::size_t letterAt = blank == std::string_view::npos ? 0 : blank + 1;
    const bool dModel = letterAt < model.size() && model[letterAt] == 'D';
    if (source.versionText > "0210" || (source.versionText.empty() && dModel && source.fromTiff)) {
      // "Nikon" header with its own TIFF header at offset 10; values count from that header.
      return MakerNoteLayout{MakerTableId::kNikonB, 18, 10, -1, false};
    }
    if (noteStartsWith("Nikon"))
      return MakerNoteLayout{MakerTableId::kNikonA, 8, fromSectionHeader};
    return MakerNoteLayout{MakerTableId::kNikonB, 0, fromSectionHeader};
  }
  if (key == "OLYMP") {
    return MakerNoteLayout{MakerTableId::kOlympus, 8, fromSectionHeader, kSectionTiffHeader};
  }
  if (key == "CASIO") {
    if (noteStartsWith("QVC")) return MakerNoteLayout{MakerTableId::kCasioB, 6, fromSectionHeader};
    return MakerNoteLayout{MakerTableId::kCasioA, 0, fromSectionHeader};
  }
  // Fujifilm notes are Intel order whatever the file's order; values count from the note.
  if (key == "FUJIF") return MakerNoteLayout{MakerTableId::kFujifilm, 12, 0, -1, true};
  if (key == "CANON") return MakerNoteLayout{MakerTableId::kCanon, 0, fromSectionHeader};
  if (key == "SEIKO") return MakerNoteLayout{MakerTableId::kSeiko, 8, fromSectionHeader};
  if (key == "SANYO") return MakerNoteLayout{MakerTableId::kSanyo, 8, fromSectionHeader};
  if (key == "MINOL") return MakerNoteLayout{MakerTableId::kMinolta, 0, fromSectionHeader};
  return std::nullopt;
}

std::string WalkMakerNote(std::span<const std::uint8_t> noteBytes,
                          std::span<const std::uint8_t> exifSection, const MakerNoteLayout& layout,
                          const ValueContext& context, std::vector<TTagEntry>& kept,
                          WalkBudget& budget) {
  const ValueContext values{layout.intelOrder ? bytes::ByteOrder::Little : context.order,
                            context.decimalSeparator};
  bytes::ByteReader note(noteBytes, values.order);
  MakerNoteVisitor visitor(noteBytes, exifSection, layout, values, kept);
  // A maker note is one directory: there is nothing to revisit.
  const IfdPlace place{layout.directoryOffset, 0, layout.valueBase, TableCheck::EachEntry};
  return walkFailure(walkIfd(note, place, budget, nullptr, visitor));
}

MakerNoteOutcome ReadMakerNote(const MakerNoteSource& source,
                               std::span<const std::uint8_t> exifSection,
                               const ValueContext& context, std::vector<TTagEntry>& kept,
                               WalkBudget& budget) {
  const auto layout = ChooseMakerTable(source);
  if (!layout) return {};
  return {true, WalkMakerNote(source.noteBytes, exifSection, *layout, context, kept, budget)};
}

ValueStatus formatLens(std::string_view text, char decimalSeparator, std::string& out) {
  return formatRationalList<4>(text, "%0.1f-%0.1f(mm)  F%0.1f-F%0.1f", decimalSeparator, out);
}

ValueStatus formatColorMode(std::string_view text, char, std::string& out) {
  const std::string_view mode = text.substr(std::min<std::size_t>(1, text.size()), 5);
  if (mode == "MODE1") {
    out = "Mode1 (sRGB)";
  } else if (mode == "MODE2") {
    out = "Mode 2 (Adobe RGB)";
  } else if (mode == "MODE3") {
    out = "Mode 3 (sRGB): higher saturation";
  } else {
    out.assign(mode);
  }
  return ValueStatus::kOk;
}

ValueStatus keepRenderedText(std::string_view text, char, std::string& out) {
  out.assign(text);
  return ValueStatus::kOk;
}

}  // namespace tavik::media
