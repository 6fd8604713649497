// XMP sidecar files: the XMP of a photo or video kept in a file of its own beside it, so that a
// date can be read and changed without touching the original. A sidecar is read, rewritten and
// created whole, as UTF-8 text; its markup is read by the same scan as the packets inside photos
// (XmpDates.h: the properties are known by namespace, in attribute or element form).
//
// The dates of a sidecar are the four top-level properties
//   exif:DateTimeOriginal, photoshop:DateCreated, xmp:CreateDate   the capture date
//   xmp:ModifyDate                                                   the last change
// Other dates (exif:DateTimeDigitized, tiff:DateTime, xmp:MetadataDate, dates inside structures)
// are neither read nor written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/xmp/XmpDates.h"

namespace tavik::media {

// Sidecars beyond this size are not read: real ones hold a few kilobytes, large edit histories a
// few hundred. A caller checks the file's size before it reads it.
inline constexpr std::size_t kMaxSidecarBytes = std::size_t{16} * 1024 * 1024;

enum class SidecarStatus {
  Ok,
  TooLarge,      // more than kMaxSidecarBytes
  NotUtf8,       // a zero byte or a UTF-16 / UTF-32 byte-order mark: no UTF-8 text
  NotXmp,        // no rdf:RDF element
  Malformed,     // the markup breaks off (XmpScanStatus::Malformed)
  LimitReached,  // a limit of the scan, or more than kMaxXmpDates dates (with those added)
  InvalidDate,   // a new date that is no valid date and time (rewriteSidecar only)
};

struct SidecarDates {
  SidecarStatus status = SidecarStatus::Ok;
  // The four date properties whose value is not empty, in file order, each with its text, offset
  // and parsed value (nullopt when the text is no date). Empty unless the status is Ok.
  std::vector<XmpDateProperty> dates;
  // photoshop:SidecarForExtension, the extension of the media file the sidecar belongs to
  // ("CR2"), white space around it dropped; nullopt when absent or empty.
  std::optional<std::string> forExtension;
};

SidecarDates readSidecarDates(std::span<const std::uint8_t> bytes);

// The sidecar's date: of the properties with a date value, the first in the order
// exif:DateTimeOriginal, photoshop:DateCreated, xmp:CreateDate, xmp:ModifyDate (of two with one
// name, the first in the file). When its text has no time (a year, a month or a day alone), a
// later one in that order whose text has a time and shows the same year, month and day, as far
// as the first shows them, is taken instead: it tells the same date more closely (writers keep
// photoshop:DateCreated as a day alone beside a full xmp:CreateDate). The value says whether it
// has a zone (an instant) or not (a clock reading of unknown offset), and its shape.precision
// which fields it holds. Nullopt when no property has a date value.
std::optional<XmpDateProperty> sidecarDate(const SidecarDates& dates);

// Why a date property was left as it was.
enum class SidecarLeftReason {
  NotADate,    // a shift met a text that is no date, or an empty one
  OutOfRange,  // the shifted date falls outside the years 0001 .. 9999 its text can show
  NotText,     // the value is a structure, a resource or an element that closes itself
};

struct SidecarWrite {
  XmpDateName which = XmpDateName::ExifDateTimeOriginal;
  std::string name;     // as written, with its prefix ("xap:CreateDate")
  std::string oldText;  // as it was (white space around it not part of it); empty when added
  std::string newText;
  bool added = false;  // a new attribute of the first description
};

struct SidecarLeft {
  XmpDateName which = XmpDateName::ExifDateTimeOriginal;
  std::string name;
  std::string text;
  SidecarLeftReason reason = SidecarLeftReason::NotADate;
};

struct SidecarRewrite {
  SidecarStatus status = SidecarStatus::Ok;
  // The new file when the status is Ok, the same bytes when nothing was written; else empty.
  std::vector<std::uint8_t> bytes;
  std::vector<SidecarWrite> written;  // in file order, added ones last
  std::vector<SidecarLeft> left;      // in file order
};

// The sidecar with `change` in each of its four date properties; every other byte stays as it
// was (other properties, white space, comments, padding, line ends). The file may change length.
// - A new date goes into each property in the shape of its text (rewriteXmpDate: a zoned text
//   shows the instant in its own zone, fields beyond the shape are cut off). A text whose shape
//   cannot show it (a zoned text and a date of unknown offset, a year beyond 0001 .. 9999 in its
//   zone), a text that is no date and an empty value take the date's full text instead
//   (xmpDateText: with "+hh:mm" when the offset is known, without a zone when not).
// - A shift moves each text in its shape (shiftXmpDate); a text that is no date, and a date moved
//   beyond 0001 .. 9999, are left.
// - With a new date and none of the three capture-date properties in the file (in any form, an
//   empty one included), exif:DateTimeOriginal, xmp:CreateDate and photoshop:DateCreated are
//   added, in that order, as attributes after the last attribute of the first top-level
//   rdf:Description, each after the white space that stands before its last attribute (a
//   space when it has none), with the date's full text. A prefix bound to the namespace there is
//   used; else the usual one ("exif", "xmp", "photoshop", numbered when taken) is declared on that
//   description. Without any rdf:Description, one is added at the end of rdf:RDF. A shift adds
//   nothing.
// A status other than Ok writes nothing: the file is too large, no UTF-8 text, has no rdf:RDF,
// its markup breaks off or reaches a limit, or the new date is invalid. With the status Ok and
// nothing written (a shift of a file without dates, or every date left) `bytes` are the old ones.
SidecarRewrite rewriteSidecar(std::span<const std::uint8_t> bytes, const XmpDateChange& change);

// A new sidecar holding `date` as exif:DateTimeOriginal, xmp:CreateDate and
// photoshop:DateCreated, in the date's full text (xmpDateText), and, when `forExtension` is a
// run of ASCII letters and digits (a leading "." dropped), photoshop:SidecarForExtension. The
// file is UTF-8: an XML declaration, then x:xmpmeta around rdf:RDF with one rdf:Description
// (rdf:about=""), without a packet wrapper or padding, as a file of its own needs none. Nullopt
// when `date` is no valid date (xmpDateText).
std::optional<std::vector<std::uint8_t>> minimalSidecar(const XmpNewDate& date,
                                                        std::string_view forExtension = {});

}  // namespace tavik::media
