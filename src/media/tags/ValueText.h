// Value texts of EXIF entries: turning the raw bytes of one directory entry into a readable text
// and a tag-list entry, the number conversions behind it, the formatters of the tag tables, and
// the lookups over a directory's kept entries (including the 35 mm focal-length entry).
//
// Raw bytes are the entry's value bytes as they lie in the EXIF section (already cut to what the
// section holds). Numbers are read in the byte order of the section; numbers written with a
// fraction use the caller's decimal separator (the library has no locale of its own). Nothing
// here reads outside the bytes it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/ByteReader.h"
#include "media/tags/TagEntry.h"
#include "media/tags/TagTables.h"

namespace tavik::media {

struct ValueContext {
  bytes::ByteOrder order = bytes::ByteOrder::Little;  // Intel order ("II") or Motorola ("MM")
  char decimalSeparator = '.';  // the user's; every number written with a fraction uses it
};

// At most this many values of one entry are rendered.
inline constexpr std::size_t kMaxRenderedValues = 128;
// A printable text keeps at most this many characters.
inline constexpr std::size_t kMaxPrintableChars = 50;

// A view of the bytes of a text, such as TTagEntry::rawBytes.
inline std::span<const std::uint8_t> byteSpan(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}
// The same bytes seen as a text, to be copied into one at the speed of a block copy.
inline std::string_view textView(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The bytes taken as one unsigned number (most significant byte first in Motorola order), of
// which the lowest 32 bits are returned as a signed integer. Signed formats are not sign-extended
// (a signed byte 0xFF gives 255); no bytes give 0.
std::int32_t RawInteger(std::span<const std::uint8_t> bytes, bytes::ByteOrder order);

// The value as a number: integer formats give RawInteger of all the bytes, rationals the first
// numerator over its denominator, floats their value; anything else, a zero denominator, too few
// bytes or a value that is not finite gives 0.
double NumericValue(std::span<const std::uint8_t> raw, std::uint16_t format,
                    bytes::ByteOrder order);

// The values of an entry as text, separated by ", " (at most kMaxRenderedValues): integers in
// decimal or through the code list (empty when the list has no name for the value), rationals as
// "n/d", floats as "-9999.99", texts as "?". A format code without size gives "0". A format text
// then wraps the result ("%s") or replaces it by the numeric value it formats ("%f").
std::string ValueListText(std::span<const std::uint8_t> raw, std::uint16_t format,
                          std::string_view codeList, std::string_view formatSpec,
                          const ValueContext& context = {});

// The name the code list gives `valueText` (blanks around it ignored), or an empty text. A pair
// is found only right after a comma or at the start of the list. The view points into `codeList`.
std::string_view CodeListText(std::string_view codeList, std::string_view valueText);

// Cuts the text to its first kMaxPrintableChars characters and replaces each below 32 by a full
// stop, in place: every decoded value passes through it.
void PrintableText(std::string& text);

// The number of a rendered rational such as "28/10" or "1 1/2" (blanks around it ignored); 0 for
// anything else, a zero denominator included.
double RationalTextValue(std::string_view text);

// Fills `values` from the start of a ", "-separated list of rendered rationals, each read with
// RationalTextValue; values the list does not have are 0.
void rationalListValues(std::string_view list, std::span<double> values);

// `value` rounded to the nearest integer, halves to the even neighbour; 0 when it is not finite
// or lies outside the range of int.
int roundHalfToEven(double value);

// Appends `pattern` to `out` with each "%[-0][width][.precision]f" filled by the next of
// `numbers` (0 when they run out), "%%" as a percent sign and "%s" left out. The fraction is
// separated by `decimalSeparator`.
void appendFormatted(std::string& out, std::string_view pattern, std::span<const double> numbers,
                     char decimalSeparator);

// A formatter's text: the first `Count` numbers of the rational list `text` (see
// rationalListValues) filled into `pattern`; always kOk.
template <std::size_t Count>
ValueStatus formatRationalList(std::string_view text, std::string_view pattern,
                               char decimalSeparator, std::string& out) {
  std::array<double, Count> values{};
  rationalListValues(text, values);
  out.clear();
  appendFormatted(out, pattern, values, decimalSeparator);
  return ValueStatus::kOk;
}

// Formatters of the tag tables. Each takes the text the values were rendered to.
// Bytes 1 to 6 at characters 2 to 5 of the text name the components: "YCbCr", "RGB".
ValueStatus formatComponents(std::string_view text, char decimalSeparator, std::string& out);
// An APEX shutter speed as seconds, "0.0156 sec (1/64)"; kOutOfRange when the reciprocal does not
// fit a 64-bit integer.
ValueStatus formatShutter(std::string_view text, char decimalSeparator, std::string& out);
// The flash bits as words, "Off, auto mode"; kNotAWholeNumber unless the text is one whole number.
ValueStatus formatFlash(std::string_view text, char decimalSeparator, std::string& out);
// The text from its 9th character on (the decoding replaces it by the comment's own bytes).
ValueStatus formatComment(std::string_view text, char decimalSeparator, std::string& out);
// UTF-16 little-endian text rendered as a list of bytes, read back as single-byte characters;
// kNotAWholeNumber when a piece it reads is not a whole number.
ValueStatus formatWideText(std::string_view text, char decimalSeparator, std::string& out);
// Three rationals as "48 Degrees 8 Minutes 30 Seconds" (decimal minutes when seconds are 0).
ValueStatus formatCoordinates(std::string_view text, char decimalSeparator, std::string& out);
// Three rationals as "14:5:30".
ValueStatus formatTimeOfDay(std::string_view text, char decimalSeparator, std::string& out);

struct DecodedTag {
  ValueStatus status = ValueStatus::kOk;
  // The row of the tag with valueText, rawBytes, byteCount, valuePos and format filled in.
  // tagNumber 0 means the tag is in no table: such an entry is never kept, and its rawBytes stay
  // empty. Empty when status is not kOk.
  TTagEntry entry;
};

// Decodes one directory entry: looks the tag up in the table of `dirType` and renders its value
// (ASCII without its terminating zero, undefined bytes quoted up to their first zero, anything
// else through ValueListText; then the row's formatter or PrintableText; a UserComment as its own
// trimmed bytes after the 8-byte character-code prefix).
//
// A status other than kOk is a formatter refusing the value. The walk must then treat it as a
// failure of the directory being walked: stop walking that directory, keep what it had already
// recorded, and, when it is the first directory of the EXIF section, make the whole read fail;
// inside a sub-directory or a maker note it ends only that one.
DecodedTag DecodeTagEntry(std::uint16_t tag, std::uint16_t format,
                          std::span<const std::uint8_t> raw, int dirType,
                          std::optional<std::uint64_t> valuePos, const ValueContext& context = {});

// Lookups over the kept entries of a directory object, in the order they were kept.
// The first entry whose name equals `name` ignoring ASCII case, or an empty entry (tag number 0).
const TTagEntry& TagEntryByName(std::span<const TTagEntry> kept, std::string_view name);
// NumericValue of that entry's raw bytes; 0 when there is none.
double TagValueByName(std::span<const TTagEntry> kept, std::string_view name,
                      bytes::ByteOrder order);
// TagValueByName rounded, halves to the even neighbour.
int TagIntegerByName(std::span<const TTagEntry> kept, std::string_view name,
                     bytes::ByteOrder order);

// When the kept entries have a focal length and the focal-plane resolution and unit to size the
// sensor (with the picture's pixel size), and no FocalLengthin35mmFilm entry, appends that entry
// with the 35 mm equivalent focal length ("%5.2f", format 10, format text "%s mm"). Returns
// whether it appended. Called once after the first directory of a read has been walked.
bool AddFocalLength35(std::vector<TTagEntry>& kept, int pixelWidth, int pixelHeight,
                      const ValueContext& context = {});

}  // namespace tavik::media
