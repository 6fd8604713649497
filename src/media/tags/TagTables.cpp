/*
 * Builds the main EXIF and GPS tag tables at compile time and answers lookups into them by tag
 * number, by name, and as a blank tag entry. The rows as written leave most descriptions empty:
 * spacedNames derives a spaced text from each name into a static store, and withDescriptions
 * points every empty description at that text. The finished rows therefore hold views into
 * constants that last as long as the program. Tag-number indexes and a name order are then built
 * over the finished rows, never over the rows as written. LookupTagRow falls back to the main
 * table's default row on any miss, and TableRowByName answers -1 for a name it does not hold.
 */
#include "media/tags/TagTables.h"

#include "media/tags/ValueText.h"

namespace tavik::media {
namespace {

// Room for the longest completed description; an overflow stops the build (`at` in a constant).
constexpr std::size_t kMaxDescription = 64;

// Fixed-size buffers, so the derived descriptions can be made inside a constant expression; row
// i's text is the first size[i] characters of text[i].
template <std::size_t N>
struct DescriptionStore {
  // Zero-filled so every character is initialised, as constant evaluation requires; characters
  // past size[i] never become part of a description.
  std::array<std::array<char, kMaxDescription>, N> text{};
  // Characters written per row, blanks included, so the view made later ends exactly where the
  // spaced name ends.
  std::array<std::size_t, N> size{};
};

// Only ASCII A to Z count as capitals; digits, '/' and lower-case letters are non-capitals, so
// "T4Options" gives "T4 Options".
constexpr bool isCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Each row's name with a blank before every capital that follows a non-capital:
// "ExposureTime" gives "Exposure Time", "ISOSpeedRatings" gives "ISOSpeed Ratings".
template <std::size_t N>
constexpr DescriptionStore<N> spacedNames(const std::array<TagRow, N>& rows) {
  DescriptionStore<N> store;
  // Every row is spaced, even one whose description is written out, so that row's name must also
  // fit kMaxDescription.
  for (std::size_t i = 0; i < N; ++i) {
    const std::string_view name = rows[i].tagName;
    // n counts characters written to row i's buffer; once a spaced name passes kMaxDescription,
    // `at` throws, and inside a constant evaluation that becomes a build error.
    std::size_t n = 0;
    for (std::size_t k = 0; k < name.size(); ++k) {
      // The k > 0 test keeps a leading capital from getting a blank. A capital after a capital
      // gets none, so a run of capitals stays joined: "JPEGQTables" is unchanged, and
      // "YCbCrCoefficients" gives "YCb Cr Coefficients".
      if (k > 0 && isCapital(name[k]) && !isCapital(name[k - 1])) store.text[i].at(n++) = ' ';
      store.text[i].at(n++) = name[k];
    }
    // Recorded after the loop, so for "GPSLatitudeRef" size is 15, covering "GPSLatitude Ref" with
    // its one added blank.
    store.size[i] = n;
  }
  return store;
}

// The rows with every empty description taken from `store`, which must have static storage.
template <std::size_t N>
constexpr std::array<TagRow, N> withDescriptions(std::array<TagRow, N> rows,
                                                 const DescriptionStore<N>& store) {
  // The rows arrive by value, so the rows as written stay untouched and the filled copy is what
  // gets returned.
  for (std::size_t i = 0; i < N; ++i) {
    // Only empty descriptions are replaced; a written one such as "Focal Length in 35mm Film"
    // stays, where spacing its name would have given "Focal Lengthin35mm Film".
    if (rows[i].description.empty()) {
      // The view spans only size[i] characters, so the zero fill after them never shows in a
      // description.
      rows[i].description = std::string_view(store.text[i].data(), store.size[i]);
    }
  }
  return rows;
}

// Rows: tag number, name, description, code list, format text, formatter. Texts are UTF-8 (the
// degree sign of the Orientation names), like every text the program shows.
// clang-format off
constexpr auto kMainRowsAsWritten = std::to_array<TagRow>({
    {0x0001, "InteroperabilityIndex", "", "", "", nullptr},
    {0x0002, "InteroperabilityVersion", "", "", "", nullptr},
    {0x000B, "ACDComment", "", "", "", nullptr},
    {0x00FE, "NewSubfileType", "", "", "", nullptr},
    {0x00FF, "SubfileType", "", "", "", nullptr},
    {0x0100, "ImageWidth", "", "", "", nullptr},
    {0x0101, "ImageLength", "", "", "", nullptr},
    {0x0102, "BitsPerSample", "", "", "", nullptr},
    {0x0103, "Compression", "", "6:Jpeg,3:Uncompressed,1:TIFF", "", nullptr},
    {0x0106, "PhotometricInterpretation", "", "1:Monochrome, 2:RGB, 6:YCbCr", "", nullptr},
    {0x010A, "FillOrder", "", "", "", nullptr},
    {0x010D, "DocumentName", "", "", "", nullptr},
    {0x010E, "ImageDescription", "", "", "", nullptr},
    {0x010F, "Make", "", "", "", nullptr},
    {0x0110, "Model", "", "", "", nullptr},
    {0x0111, "StripOffsets", "", "", "", nullptr},
    {0x0112, "Orientation", "", "1:Normal,3:Rotated 180°,6:CounterClockwise 90°,8:Clockwise 90°", "", nullptr},
    {0x0115, "SamplesPerPixel", "", "", "", nullptr},
    {0x0116, "RowsPerStrip", "", "", "", nullptr},
    {0x0117, "StripByteCounts", "", "", "", nullptr},
    {0x0118, "MinSampleValue", "", "", "", nullptr},
    {0x0119, "MaxSampleValue", "", "", "", nullptr},
    {0x011A, "XResolution", "", "", "%5.2f", nullptr},
    {0x011B, "YResolution", "", "", "%5.2f", nullptr},
    {0x011C, "PlanarConfiguration", "", "", "", nullptr},
    {0x011D, "PageName", "", "", "", nullptr},
    {0x011E, "XPosition", "", "", "", nullptr},
    {0x011F, "YPosition", "", "", "", nullptr},
    {0x0120, "FreeOffsets", "", "", "", nullptr},
    {0x0121, "FreeByteCounts", "", "", "", nullptr},
    {0x0122, "GrayReponseUnit", "", "", "", nullptr},
    {0x0123, "GrayReponseCurve", "", "", "", nullptr},
    {0x0124, "T4Options", "", "", "", nullptr},
    {0x0125, "T6Options", "", "", "", nullptr},
    {0x0128, "ResolutionUnit", "", "1:None Specified,2:Inch,3:Centimeter", "", nullptr},
    {0x0129, "PageNumber", "", "", "", nullptr},
    {0x012D, "TransferFunction", "", "", "", nullptr},
    {0x0131, "Software", "", "", "", nullptr},
    {0x0132, "DateTime", "", "", "", nullptr},
    {0x013B, "Artist", "", "", "", nullptr},
    {0x013C, "HostComputer", "", "", "", nullptr},
    {0x013D, "Predictor", "", "", "", nullptr},
    {0x013E, "WhitePoint", "", "", "", nullptr},
    {0x013F, "PrimaryChromaticities", "", "", "", nullptr},
    {0x0140, "ColorMap", "", "", "", nullptr},
    {0x0141, "HalfToneHints", "", "", "", nullptr},
    {0x0142, "TileWidth", "", "", "", nullptr},
    {0x0143, "TileLength", "", "", "", nullptr},
    {0x0144, "TileOffsets", "", "", "", nullptr},
    {0x0145, "TileByteCounts", "", "", "", nullptr},
    {0x014A, "SubIFDs", "", "", "", nullptr},
    {0x014C, "InkSet", "", "", "", nullptr},
    {0x014D, "InkNames", "", "", "", nullptr},
    {0x014E, "NumberOfInks", "", "", "", nullptr},
    {0x0150, "DotRange", "", "", "", nullptr},
    {0x0151, "TargetPrinter", "", "", "", nullptr},
    {0x0152, "ExtraSample", "", "", "", nullptr},
    {0x0153, "SampleFormat", "", "", "", nullptr},
    {0x0154, "SMinSampleValue", "", "", "", nullptr},
    {0x0155, "SMaxSampleValue", "", "", "", nullptr},
    {0x0156, "TransferRange", "", "", "", nullptr},
    {0x0157, "ClipPath", "", "", "", nullptr},
    {0x0158, "XClipPathUnits", "", "", "", nullptr},
    {0x0159, "YClipPathUnits", "", "", "", nullptr},
    {0x015A, "Indexed", "", "", "", nullptr},
    {0x015B, "JPEGTables", "", "", "", nullptr},
    {0x015F, "OPIProxy", "", "", "", nullptr},
    {0x0200, "JPEGProc", "", "", "", nullptr},
    {0x0201, "JPEGInterchangeFormat", "", "", "", nullptr},
    {0x0202, "JPEGInterchangeFormatLength", "", "", "", nullptr},
    {0x0203, "JPEGRestartInterval", "", "", "", nullptr},
    {0x0205, "JPEGLosslessPredictors", "", "", "", nullptr},
    {0x0206, "JPEGPointTransforms", "", "", "", nullptr},
    {0x0207, "JPEGQTables", "", "", "", nullptr},
    {0x0208, "JPEGDCTables", "", "", "", nullptr},
    {0x0209, "JPEGACTables", "", "", "", nullptr},
    {0x0211, "YCbCrCoefficients", "", "", "", nullptr},
    {0x0212, "YCbCrSubSampling", "", "", "", nullptr},
    {0x0213, "YCbCrPositioning", "", "1:Centered,2:Co-sited", "", nullptr},
    {0x0214, "ReferenceBlackWhite", "", "", "", nullptr},
    {0x02BC, "ExtensibleMetadataPlatform", "", "", "", nullptr},
    {0x0301, "Gamma", "", "", "", nullptr},
    {0x0302, "ICCProfileDescriptor", "", "", "", nullptr},
    {0x0303, "SRGBRenderingIntent", "", "", "", nullptr},
    {0x0304, "ImageTitle", "", "", "", nullptr},
    {0x1000, "RelatedImageFileFormat", "", "", "", nullptr},
    {0x1001, "RelatedImageWidth", "", "", "", nullptr},
    {0x1002, "RelatedImageHeight", "", "", "", nullptr},
    {0x5001, "ResolutionXUnit", "", "", "", nullptr},
    {0x5002, "ResolutionYUnit", "", "", "", nullptr},
    {0x5003, "ResolutionXLengthUnit", "", "", "", nullptr},
    {0x5004, "ResolutionYLengthUnit", "", "", "", nullptr},
    {0x5005, "PrintFlags", "", "", "", nullptr},
    {0x5006, "PrintFlagsVersion", "", "", "", nullptr},
    {0x5007, "PrintFlagsCrop", "", "", "", nullptr},
    {0x5008, "PrintFlagsBleedWidth", "", "", "", nullptr},
    {0x5009, "PrintFlagsBleedWidthScale", "", "", "", nullptr},
    {0x500A, "HalftoneLPI", "", "", "", nullptr},
    {0x500B, "HalftoneLPIUnit", "", "", "", nullptr},
    {0x500C, "HalftoneDegree", "", "", "", nullptr},
    {0x500D, "HalftoneShape", "", "", "", nullptr},
    {0x500E, "HalftoneMisc", "", "", "", nullptr},
    {0x500F, "HalftoneScreen", "", "", "", nullptr},
    {0x5010, "JPEGQuality", "", "", "", nullptr},
    {0x5011, "GridSize", "", "", "", nullptr},
    {0x5012, "ThumbnailFormat", "", "", "", nullptr},
    {0x5013, "ThumbnailWidth", "", "", "", nullptr},
    {0x5014, "ThumbnailHeight", "", "", "", nullptr},
    {0x5015, "ThumbnailColorDepth", "", "", "", nullptr},
    {0x5016, "ThumbnailPlanes", "", "", "", nullptr},
    {0x5017, "ThumbnailRawBytes", "", "", "", nullptr},
    {0x5018, "ThumbnailSize", "", "", "", nullptr},
    {0x5019, "ThumbnailCompressedSize", "", "", "", nullptr},
    {0x501A, "ColorTransferFunction", "", "", "", nullptr},
    {0x501B, "ThumbnailData", "", "", "", nullptr},
    {0x5020, "ThumbnailImageWidth", "", "", "", nullptr},
    {0x5021, "ThumbnailImageHeight", "", "", "", nullptr},
    {0x5022, "ThumbnailBitsPerSample", "", "", "", nullptr},
    {0x5023, "ThumbnailCompression", "", "", "", nullptr},
    {0x5024, "ThumbnailPhotometricInterp", "", "", "", nullptr},
    {0x5025, "ThumbnailImageDescription", "", "", "", nullptr},
    {0x5026, "ThumbnailEquipMake", "", "", "", nullptr},
    {0x5027, "ThumbnailEquipModel", "", "", "", nullptr},
    {0x5028, "ThumbnailStripOffsets", "", "", "", nullptr},
    {0x5029, "ThumbnailOrientation", "", "", "", nullptr},
    {0x502A, "ThumbnailSamplesPerPixel", "", "", "", nullptr},
    {0x502B, "ThumbnailRowsPerStrip", "", "", "", nullptr},
    {0x502C, "ThumbnailStripBytesCount", "", "", "", nullptr},
    {0x502D, "ThumbnailResolutionX", "", "", "", nullptr},
    {0x502E, "ThumbnailResolutionY", "", "", "", nullptr},
    {0x502F, "ThumbnailPlanarConfig", "", "", "", nullptr},
    {0x5030, "ThumbnailResolutionUnit", "", "", "", nullptr},
    {0x5031, "ThumbnailTransferFunction", "", "", "", nullptr},
    {0x5032, "ThumbnailSoftwareUsed", "", "", "", nullptr},
    {0x5033, "ThumbnailDateTime", "", "", "", nullptr},
    {0x5034, "ThumbnailArtist", "", "", "", nullptr},
    {0x5035, "ThumbnailWhitePoint", "", "", "", nullptr},
    {0x5036, "ThumbnailPrimaryChromaticities", "", "", "", nullptr},
    {0x5037, "ThumbnailYCbCrCoefficients", "", "", "", nullptr},
    {0x5038, "ThumbnailYCbCrSubsampling", "", "", "", nullptr},
    {0x5039, "ThumbnailYCbCrPositioning", "", "", "", nullptr},
    {0x503A, "ThumbnailRefBlackWhite", "", "", "", nullptr},
    {0x503B, "ThumbnailCopyRight", "", "", "", nullptr},
    {0x5090, "LuminanceTable", "", "", "", nullptr},
    {0x5091, "ChrominanceTable", "", "", "", nullptr},
    {0x5100, "FrameDelay", "", "", "", nullptr},
    {0x5101, "LoopCount", "", "", "", nullptr},
    {0x5110, "PixelUnit", "", "", "", nullptr},
    {0x5111, "PixelPerUnitX", "", "", "", nullptr},
    {0x5112, "PixelPerUnitY", "", "", "", nullptr},
    {0x5113, "PaletteHistogram", "", "", "", nullptr},
    {0x800D, "ImageID", "", "", "", nullptr},
    {0x80E3, "Matteing", "", "", "", nullptr},
    {0x80E4, "DataType", "", "", "", nullptr},
    {0x80E5, "ImageDepth", "", "", "", nullptr},
    {0x80E6, "TileDepth", "", "", "", nullptr},
    {0x828D, "CFARepeatPatternDim", "", "", "", nullptr},
    {0x828E, "CFAPattern", "", "", "", nullptr},
    {0x828F, "BatteryLevel", "", "", "", nullptr},
    {0x8298, "Copyright", "", "", "", nullptr},
    {0x829A, "ExposureTime", "", "", "%s sec", nullptr},
    {0x829D, "FNumber", "", "", "F%0.1f", nullptr},
    {0x83BB, "IPTC/NAA", "IPTC/NAA", "", "", nullptr},
    {0x84E3, "IT8RasterPadding", "", "", "", nullptr},
    {0x84E5, "IT8ColorTable", "", "", "", nullptr},
    {0x8649, "ImageResourceInformation", "", "", "", nullptr},
    {0x8769, "ExifOffset", "", "", "", nullptr},
    {0x8773, "InterColorProfile", "", "", "", nullptr},
    {0x8822, "ExposureProgram", "", "0:Unidentified,1:Manual,2:Normal,3:Aperture priority,4:Shutter priority,5:Creative(slow),6:Action(high-speed),7:Portrait mode,8:Landscape mode", "", nullptr},
    {0x8824, "SpectralSensitivity", "", "", "", nullptr},
    {0x8825, "GPSInfo", "", "", "", nullptr},
    {0x8827, "ISOSpeedRatings", "", "", "", nullptr},
    {0x8828, "OECF", "", "", "", nullptr},
    {0x8829, "Interlace", "", "", "", nullptr},
    {0x882A, "TimeZoneOffset", "", "", "", nullptr},
    {0x882B, "SelfTimerMode", "", "", "", nullptr},
    {0x9000, "ExifVersion", "", "", "", nullptr},
    {0x9003, "DateTimeOriginal", "", "", "", nullptr},
    {0x9004, "DateTimeDigitized", "", "", "", nullptr},
    {0x9101, "ComponentsConfiguration", "", "", "", formatComponents},
    {0x9102, "CompressedBitsPerPixel", "", "", "", nullptr},
    {0x9201, "ShutterSpeedValue", "", "", "", formatShutter},
    {0x9202, "ApertureValue", "", "", "F%0.1f", nullptr},
    {0x9203, "BrightnessValue", "", "", "", nullptr},
    {0x9204, "ExposureBiasValue", "", "", "", nullptr},
    {0x9205, "MaxApertureValue", "", "", "F%0.1f", nullptr},
    {0x9206, "SubjectDistance", "", "", "", nullptr},
    {0x9207, "MeteringMode", "", "0:Unknown,1:Average,2:Center,3:Spot,4:MultiSpot,5:MultiSegment,6:Partial", "", nullptr},
    {0x9208, "LightSource", "", "0:Unidentified,1:Daylight,2:Fluorescent,3:Tungsten,10:Flash,17:Std A,18:Std B,19:Std C", "", nullptr},
    {0x9209, "Flash", "", "", "", formatFlash},
    {0x920A, "FocalLength", "", "", "%5.2f mm", nullptr},
    {0x920B, "FlashEnergy", "", "", "", nullptr},
    {0x920C, "SpatialFrequencyResponse", "", "", "", nullptr},
    {0x920D, "Noise", "", "", "", nullptr},
    {0x920E, "FocalPlaneXResolution", "", "", "", nullptr},
    {0x920F, "FocalPlaneYResolution", "", "", "", nullptr},
    {0x9210, "FocalPlaneResolutionUnit", "", "1:None Specified,2:Inch,3:Centimeter", "", nullptr},
    {0x9211, "ImageNumber", "", "", "", nullptr},
    {0x9212, "SecurityClassification", "", "", "", nullptr},
    {0x9213, "ImageHistory", "", "", "", nullptr},
    {0x9214, "SubjectLocation", "", "", "", nullptr},
    {0x9215, "ExposureIndex", "", "", "", nullptr},
    {0x9216, "TIFF/EPStandardID", "", "", "", nullptr},
    {0x9217, "SensingMethod", "", "", "", nullptr},
    {0x923F, "StoNits", "", "", "", nullptr},
    {0x927C, "MakerNote", "", "", "", nullptr},
    {0x9286, "UserComment", "", "", "", formatComment},
    {0x9290, "SubSecTime", "", "", "", nullptr},
    {0x9291, "SubSecTimeOriginal", "", "", "", nullptr},
    {0x9292, "SubSecTimeDigitized", "", "", "", nullptr},
    {0x953C, "ImageSourceData", "", "", "", nullptr},
    {0x9C9B, "Title", "", "", "", formatWideText},
    {0x9C9C, "Comments", "", "", "", formatWideText},
    {0x9C9D, "Author", "", "", "", formatWideText},
    {0x9C9E, "Keywords", "", "", "", formatWideText},
    {0x9C9F, "Subject", "", "", "", formatWideText},
    {0xA000, "FlashPixVersion", "", "", "", nullptr},
    {0xA001, "ColorSpace", "", "0:sBW,1:sRGB", "", nullptr},
    {0xA002, "ExifImageWidth", "", "", "", nullptr},
    {0xA003, "ExifImageLength", "", "", "", nullptr},
    {0xA004, "RelatedSoundFile", "", "", "", nullptr},
    {0xA005, "InteroperabilityOffset", "", "", "", nullptr},
    {0xA20B, "FlashEnergy", "", "", "", nullptr},
    {0xA20C, "SpatialFrequencyResponse", "", "", "", nullptr},
    {0xA20E, "FocalPlaneXResolution", "", "", "", nullptr},
    {0xA20F, "FocalPlaneYResolution", "", "", "", nullptr},
    {0xA210, "FocalPlaneResolutionUnit", "", "1:None Specified,2:Inch,3:Centimeter", "", nullptr},
    {0xA211, "ImageNumber", "", "", "", nullptr},
    {0xA212, "SecurityClassification", "", "", "", nullptr},
    {0xA213, "ImageHistory", "", "", "", nullptr},
    {0xA214, "SubjectLocation", "", "", "", nullptr},
    {0xA215, "ExposureIndex", "", "", "", nullptr},
    {0xA216, "TIFF/EPStandardID", "TIFF/EPStandardID", "", "", nullptr},
    {0xA217, "SensingMethod", "", "0:Unknown,1:MonochromeArea,2:OneChipColorArea,3:TwoChipColorArea,4:ThreeChipColorArea,5:ColorSequentialArea,6:MonochromeLinear,7:TriLinear,8:ColorSequentialLinear", "", nullptr},
    {0xA300, "FileSource", "", "1:Unknown,3:Digital Still Camera", "", nullptr},
    {0xA301, "SceneType", "", "0:Unknown,1:Directly Photographed", "", nullptr},
    {0xA302, "CFAPattern", "", "", "", nullptr},
    {0xA401, "CustomRendered", "", "0:Normal process,1:Custom process", "", nullptr},
    {0xA402, "ExposureMode", "", "0:Auto,1:Manual,2:Auto bracket", "", nullptr},
    {0xA403, "WhiteBalance", "", "0:Auto,1:Manual", "", nullptr},
    {0xA404, "DigitalZoomRatio", "", "", "", nullptr},
    {0xA405, "FocalLengthin35mmFilm", "Focal Length in 35mm Film", "", "%5.2f mm", nullptr},
    {0xA406, "SceneCaptureType", "", "0:Standard,1:Landscape,2:Portrait,3:Night scene", "", nullptr},
    {0xA407, "GainControl", "", "0:None,1:Low gain up,2:High gain up,3:Low gain down,4:High gain down", "", nullptr},
    {0xA408, "Contrast", "", "0:Normal,1:Soft,2:Hard", "", nullptr},
    {0xA409, "Saturation", "", "0:Normal,1:Low,2:High", "", nullptr},
    {0xA40A, "Sharpness", "", "0:Normal,1:Soft,2:Hard", "", nullptr},
    {0xA40B, "DeviceSettingDescription", "", "", "", nullptr},
    {0xA40C, "SubjectDistanceRange", "", "0:Unknown,1:Macro,2:Close view,3:Distant view", "", nullptr},
    {0xA420, "ImageUniqueID", "", "0:Close view,1:Distant view", "", nullptr},
    {0x0000, "Unknown", "", "", "", nullptr},
});

// The GPS rows begin at tag 0x0000 (GPSVersionID) and have no default row of their own;
// LookupTagRow answers a GPS miss with the main table's default row.
constexpr auto kGpsRowsAsWritten = std::to_array<TagRow>({
    {0x0000, "GPSVersionID", "", "", "", nullptr},
    {0x0001, "GPSLatitudeRef", "", "", "", nullptr},
    {0x0002, "GPSLatitude", "", "", "", formatCoordinates},
    {0x0003, "GPSLongitudeRef", "", "", "", nullptr},
    {0x0004, "GPSLongitude", "", "", "", formatCoordinates},
    {0x0005, "GPSAltitudeRef", "", "0:Sealevel", "", nullptr},
    {0x0006, "GPSAltitude", "", "", "", nullptr},
    {0x0007, "GPSTimeStamp", "", "", "", formatTimeOfDay},
    {0x0008, "GPSSatellites", "", "", "", nullptr},
    {0x0009, "GPSStatus", "", "", "", nullptr},
    {0x000A, "GPSMeasureMode", "", "", "", nullptr},
    {0x000B, "GPSDOP", "", "", "", nullptr},
    {0x000C, "GPSSpeedRef", "", "", "", nullptr},
    {0x000D, "GPSSpeed", "", "", "", nullptr},
    {0x000E, "GPSTrackRef", "", "", "", nullptr},
    {0x000F, "GPSTrack", "", "", "", nullptr},
    {0x0010, "GPSImageDirectionRef", "", "", "", nullptr},
    {0x0011, "GPSImageDirection", "", "", "", nullptr},
    {0x0012, "GPSMapDatum", "", "", "", nullptr},
    {0x0013, "GPSDestLatitudeRef", "", "", "", nullptr},
    {0x0014, "GPSDestLatitude", "", "", "", formatCoordinates},
    {0x0015, "GPSDestLongitudeRef", "", "", "", nullptr},
    {0x0016, "GPSDestLongitude", "", "", "", formatCoordinates},
    {0x0017, "GPSDestBearingkRef", "", "", "", nullptr},
    {0x0018, "GPSDestBearing", "", "", "", nullptr},
    {0x0019, "GPSDestDistanceRef", "", "", "", nullptr},
    {0x001A, "GPSDestDistance", "", "", "", nullptr},
    {0x001B, "GPSProcessingMode", "", "", "", nullptr},
    {0x001C, "GPSAreaInformation", "", "", "", nullptr},
    {0x001D, "GPSDateStamp", "", "", "", nullptr},
    {0x001E, "GPSDifferential", "", "", "", nullptr},
});
// clang-format on

static_assert(kMainRowsAsWritten.size() == kMainTagRowCount);
// The row counts declared as constants must match these arrays, so adding or removing a row also
// means changing kMainTagRowCount or kGpsTagRowCount, or the build stops.
static_assert(kGpsRowsAsWritten.size() == kGpsTagRowCount);
static_assert(rowsAreSound(kMainRowsAsWritten));
static_assert(rowsAreSound(kGpsRowsAsWritten));
// Requires the row at kDefaultTagRow to be the tag-0 "Unknown" row, because LookupTagRow returns
// that index on a miss and kRowsByName sorts only the rows before it.
static_assert(kMainRowsAsWritten[kDefaultTagRow].tagNumber == 0 &&
                  kMainRowsAsWritten[kDefaultTagRow].tagName == "Unknown",
              "the default row comes last");

// Both stores are namespace-scope constants with static storage, so the descriptions that
// kMainRows and kGpsRows take from them stay valid for the whole program.
constexpr auto kMainDescriptions = spacedNames(kMainRowsAsWritten);
constexpr auto kGpsDescriptions = spacedNames(kGpsRowsAsWritten);
// Rows written with a description keep it, for example "IPTC/NAA" at 0x83BB; all others now carry
// their spaced name.
constexpr auto kMainRows = withDescriptions(kMainRowsAsWritten, kMainDescriptions);
constexpr auto kGpsRows = withDescriptions(kGpsRowsAsWritten, kGpsDescriptions);

// The indexes are built over the finished rows, so every row they return already carries its
// description.
constexpr TagNumberIndex<kMainTagRowCount> kMainIndex{std::span(kMainRows)};
constexpr TagNumberIndex<kGpsTagRowCount> kGpsIndex{std::span(kGpsRows)};

// Main-table rows before the default row, sorted by name ignoring case, then by row.
constexpr auto kRowsByName = [] {
  // Row indices fit in 16 bits. Only the kDefaultTagRow rows before the default row are sorted, so
  // "Unknown" can never be found by name.
  std::array<std::uint16_t, kDefaultTagRow> order{};
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint16_t>(i);
  // std::sort runs here in a constant evaluation, so the order is fixed at build time and costs
  // nothing at start-up.
  std::sort(order.begin(), order.end(), [](std::uint16_t a, std::uint16_t b) {
    const int c = compareNamesIgnoringCase(kMainRows[a].tagName, kMainRows[b].tagName);
    // Ties on name fall back to row order, so among rows that share a name the lowest row comes
    // first. "FlashEnergy" appears at 0x920B and at 0xA20B, and the 0x920B row, written earlier,
    // sorts first.
    return c != 0 ? c < 0 : a < b;
  });
  return order;
}();

}  // namespace

// Returns a span over a namespace-scope constant that never changes and is valid for the whole
// program.
std::span<const TagRow, kMainTagRowCount> MainTagTable() { return kMainRows; }

// Same as MainTagTable, over the GPS rows; that table holds no default row.
std::span<const TagRow, kGpsTagRowCount> GpsTagTable() { return kGpsRows; }

// dirType picks the table. kMainDirectory and kGpsDirectory search their own index, and any other
// value gets the default row at once. The result always refers to a static row, so the reference
// never dangles.
const TagRow& LookupTagRow(std::uint16_t tagNumber, int dirType) {
  if (dirType == kMainDirectory) {
    // Tag number 0 finds the default row itself, which is also the answer for a miss.
    const int row = kMainIndex.find(tagNumber);
    return kMainRows[row < 0 ? kDefaultTagRow : static_cast<std::size_t>(row)];
  }
  // A tag number the GPS index does not hold is not looked up among the main table's rows; it
  // falls through to the main default row below.
  if (dirType == kGpsDirectory) {
    const int row = kGpsIndex.find(tagNumber);
    if (row >= 0) return kGpsRows[static_cast<std::size_t>(row)];
  }
  return kMainRows[kDefaultTagRow];
}

// Binary search over kRowsByName, ignoring case. Returns the row's position in kMainRows, or -1
// when no row before the default row has that name. When names are duplicated the lowest row wins,
// so "flashenergy" gives the 0x920B row.
int TableRowByName(std::string_view name) {
  // lower_bound's comparator takes the element first and the key second and tells whether the
  // row's name sorts before the key. It must use the same comparison as the sort, or the search
  // would not follow the order.
  const auto it = std::lower_bound(
      kRowsByName.begin(), kRowsByName.end(), name, [](std::uint16_t row, std::string_view key) {
        return compareNamesIgnoringCase(kMainRows[row].tagName, key) < 0;
      });
  // lower_bound only finds the first name not before `name`, so this equality check turns a near
  // miss, such as a name that is only a prefix of a row's name, into -1.
  if (it == kRowsByName.end() || compareNamesIgnoringCase(kMainRows[*it].tagName, name) != 0) {
    return -1;
  }
  // The index can be used directly with MainTagTable().
  return *it;
}

// Copies the row's number, static texts and formatter. Origin, format, auxCode, byte count, value
// text, raw bytes and value position keep their zero, empty or nullopt defaults, so the entry
// carries no value until one is set. Its views point into the static tables, so the entry may
// outlive the lookup that made it.
TTagEntry TagEntryFromRow(const TagRow& row) {
  TTagEntry entry;
  entry.tagNumber = row.tagNumber;
  entry.tagName = row.tagName;
  entry.description = row.description;
  entry.codeList = row.codeList;
  entry.formatSpec = row.formatSpec;
  entry.formatter = row.formatter;
  return entry;
}

}  // namespace tavik::media
