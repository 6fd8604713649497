// Tag numbers and field formats the directory walk acts on.
#pragma once

#include <cstdint>

namespace tavik::media {

inline constexpr std::uint16_t kTagImageWidth = 0x0100;
inline constexpr std::uint16_t kTagImageLength = 0x0101;
inline constexpr std::uint16_t kTagMake = 0x010F;
inline constexpr std::uint16_t kTagModel = 0x0110;
inline constexpr std::uint16_t kTagDateTime = 0x0132;
inline constexpr std::uint16_t kTagXmpPacket = 0x02BC;
inline constexpr std::uint16_t kTagSubIfds = 0x014A;
inline constexpr std::uint16_t kTagExifOffset = 0x8769;
inline constexpr std::uint16_t kTagGpsInfo = 0x8825;
inline constexpr std::uint16_t kTagExifVersion = 0x9000;
inline constexpr std::uint16_t kTagDateTimeOriginal = 0x9003;
inline constexpr std::uint16_t kTagDateTimeDigitized = 0x9004;
// The offsets from UTC of the three dates ("+09:00") and their fractions of a second.
inline constexpr std::uint16_t kTagOffsetTime = 0x9010;
inline constexpr std::uint16_t kTagOffsetTimeOriginal = 0x9011;
inline constexpr std::uint16_t kTagOffsetTimeDigitized = 0x9012;
inline constexpr std::uint16_t kTagSubSecTime = 0x9290;
inline constexpr std::uint16_t kTagSubSecTimeOriginal = 0x9291;
inline constexpr std::uint16_t kTagSubSecTimeDigitized = 0x9292;
inline constexpr std::uint16_t kTagMakerNote = 0x927C;
inline constexpr std::uint16_t kTagUserComment = 0x9286;
inline constexpr std::uint16_t kTagExifImageWidth = 0xA002;
inline constexpr std::uint16_t kTagExifImageLength = 0xA003;
inline constexpr std::uint16_t kTagInteroperabilityOffset = 0xA005;
// In the GPS directory: the time of day in UTC (three rationals: hours, minutes, seconds) and
// the date ("YYYY:MM:DD") of the GPS fix.
inline constexpr std::uint16_t kTagGpsTimeStamp = 0x0007;
inline constexpr std::uint16_t kTagGpsDateStamp = 0x001D;

// TIFF field format codes (TIFF 6.0 and EXIF).
inline constexpr std::uint16_t kFormatByte = 1;
inline constexpr std::uint16_t kFormatAscii = 2;
inline constexpr std::uint16_t kFormatShort = 3;
inline constexpr std::uint16_t kFormatLong = 4;
inline constexpr std::uint16_t kFormatRational = 5;
inline constexpr std::uint16_t kFormatSignedByte = 6;
inline constexpr std::uint16_t kFormatUndefined = 7;
inline constexpr std::uint16_t kFormatSignedShort = 8;
inline constexpr std::uint16_t kFormatSignedLong = 9;
inline constexpr std::uint16_t kFormatSignedRational = 10;
inline constexpr std::uint16_t kFormatFloat = 11;
inline constexpr std::uint16_t kFormatDouble = 12;
// A directory's offset, stored as a LONG is (TIFF/EP, DNG).
inline constexpr std::uint16_t kFormatIfd = 13;

// Bytes per component of a format; 0 for codes outside 1 to 12.
constexpr int bytesPerComponent(int format) {
  switch (format) {
    case kFormatByte:
    case kFormatAscii:
    case kFormatSignedByte:
    case kFormatUndefined:
      return 1;
    case kFormatShort:
    case kFormatSignedShort:
      return 2;
    case kFormatLong:
    case kFormatSignedLong:
    case kFormatFloat:
      return 4;
    case kFormatRational:
    case kFormatSignedRational:
    case kFormatDouble:
      return 8;
    default:
      return 0;
  }
}

// The tags whose value is the offset of a directory.
constexpr bool isDirectoryPointer(std::uint16_t tag) {
  return tag == kTagSubIfds || tag == kTagExifOffset || tag == kTagGpsInfo ||
         tag == kTagInteroperabilityOffset;
}

// Bytes per component of an entry's value: as bytesPerComponent, except that a directory
// pointer of the format IFD holds 4-byte offsets as one of the format LONG does.
constexpr int entryBytesPerComponent(std::uint16_t tag, int format) {
  return format == kFormatIfd && isDirectoryPointer(tag) ? 4 : bytesPerComponent(format);
}

}  // namespace tavik::media
