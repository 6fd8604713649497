/*
 * Turns the raw bytes of a tag value into display text and numbers, and reads values back from a
 * list of kept entries. DecodeTagEntry looks up the tag's row and builds a first text: quoted or
 * plain bytes for the text formats, otherwise a comma-separated component list from ValueListText,
 * using CodeListText for code names and the row's format text. It then hands that text to the
 * row's formatter or makes it printable. Most formatters parse the list text again through
 * parseWholeNumber and RationalTextValue, and write numbers through appendFormatted with the
 * context's decimal separator. The name lookups search kept entries and turn their stored raw
 * bytes back into numbers with NumericValue, which AddFocalLength35 uses to derive and append a 35
 * mm focal length entry.
 */
#include "media/tags/ValueText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "media/tiff/Tags.h"

namespace tavik::media {
namespace {

// Bytes of the character-code prefix of a UserComment value.
constexpr std::size_t kCommentPrefixBytes = 8;

// Only spaces are trimmed; tabs and other blanks stay, so parseWholeNumber rejects text holding
// them.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Every byte up to and including the space counts, so NUL, tab and newline are all stripped from a
// comment's ends.
bool isBlankOrControl(std::uint8_t c) { return c <= 0x20; }

// A whole number that fits an int, blanks around it allowed; nullopt for anything else.
std::optional<std::int32_t> parseWholeNumber(std::string_view s) {
  s = trimBlanks(s);
  // from_chars does not take a leading plus, so it is removed here; the whole trimmed text must
  // then be consumed, so "12abc" and values beyond int32 give nullopt.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

void appendDecimal(std::string& out, std::int64_t value) {
  std::array<char, 24> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  out.append(buf.data(), end);
}

// Big order reads front to back, the other order back to front: bytes 01 02 give 258 in Big order
// and 513 otherwise. More than eight bytes would shift the first ones out.
std::uint64_t readUnsigned(std::span<const std::uint8_t> bytes, bytes::ByteOrder order) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t k = order == bytes::ByteOrder::Big ? i : bytes.size() - 1 - i;
    value = (value << 8) | bytes[k];
  }
  return value;
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// A whole number that a 64-bit integer holds exactly, and not minus zero.
bool isSmallWholeNumber(double value) {
  return std::trunc(value) == value && std::fabs(value) < 9007199254740992.0 &&
         !(value == 0 && std::signbit(value));
}

}  // namespace

// A value shorter than four bytes is read whole. The low 32 bits are kept as a signed int, so four
// bytes of FF come back as -1.
std::int32_t RawInteger(std::span<const std::uint8_t> bytes, bytes::ByteOrder order) {
  // The lowest 32 bits are the last four bytes in Motorola order and the first four in Intel.
  const auto low = order == bytes::ByteOrder::Big
                       ? bytes.last(std::min<std::size_t>(bytes.size(), 4))
                       : bytes.first(std::min<std::size_t>(bytes.size(), 4));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(readUnsigned(low, order)));
}

double NumericValue(std::span<const std::uint8_t> raw, std::uint16_t format,
                    bytes::ByteOrder order) {
  // Rationals are bytes 0-3 over bytes 4-7. A short buffer, a zero denominator, a non-finite float
  // or an unknown format all give 0.0, so 0 also stands for a missing value.
  switch (format) {
    case kFormatByte:
    case kFormatShort:
    case kFormatLong:
    case kFormatSignedByte:
    case kFormatSignedShort:
    case kFormatSignedLong:
      return RawInteger(raw, order);
    case kFormatRational:
    case kFormatSignedRational: {
      if (raw.size() < 8) return 0.0;
      const std::int32_t denominator = RawInteger(raw.subspan(4, 4), order);
      if (denominator == 0) return 0.0;
      return static_cast<double>(RawInteger(raw.first(4), order)) / denominator;
    }
    case kFormatFloat:
      if (raw.size() < 4) return 0.0;
      return finiteOrZero(
          std::bit_cast<float>(static_cast<std::uint32_t>(readUnsigned(raw.first(4), order))));
    case kFormatDouble:
      if (raw.size() < 8) return 0.0;
      return finiteOrZero(std::bit_cast<double>(readUnsigned(raw.first(8), order)));
    default:
      return 0.0;
  }
}

std::string ValueListText(std::span<const std::uint8_t> raw, std::uint16_t format,
                          std::string_view codeList, std::string_view formatSpec,
                          const ValueContext& context) {
  // Trailing bytes that do not fill a whole component are ignored. A format with no known
  // component size gives "0".
  const auto size = static_cast<std::size_t>(bytesPerComponent(format));
  if (size == 0) return "0";
  const std::size_t count = std::min(raw.size() / size, kMaxRenderedValues);
  // wrapsList chooses between two uses of formatSpec: with "%s" it is wrapped around the list
  // text, otherwise it formats a single number.
  const bool wrapsList = formatSpec.find("%s") != std::string_view::npos;

  std::string text;
  // A format text without "%s" shows the numeric value instead of the list.
  if (!formatSpec.empty() && !wrapsList) {
    // Only the first component counts here, since NumericValue reads from the start of raw.
    const double value = NumericValue(raw, format, context.order);
    appendFormatted(text, formatSpec, std::span(&value, 1), context.decimalSeparator);
    return text;
  }
  if (count > 1) text.reserve(count * (size == 8 ? 12 : 6));
  std::array<char, 16> number{};
  for (std::size_t k = 0; k < count; ++k) {
    // The separator is added only once text has content.
    if (!text.empty()) text += ", ";
    const auto component = raw.subspan(k * size, size);
    switch (format) {
      case kFormatRational:
      case kFormatSignedRational:
        appendDecimal(text, RawInteger(component.first(4), context.order));
        text += '/';
        appendDecimal(text, RawInteger(component.last(4), context.order));
        if (!codeList.empty()) {
          const std::string_view name = CodeListText(codeList, text);
          text.append(name);
        }
        break;
      case kFormatFloat:
      case kFormatDouble:
        text += "-9999.99";
        break;
      case kFormatAscii:
      case kFormatUndefined:
        text += '?';
        break;
      default: {
        const std::int32_t value = RawInteger(component, context.order);
        if (codeList.empty()) {
          appendDecimal(text, value);
        } else {
          // The number goes into a separate buffer first, so the lookup sees only this component:
          // value 2 with "1:Normal,2:Macro" appends "Macro", and a value the list lacks appends
          // nothing.
          const auto [end, ec] = std::to_chars(number.data(), number.data() + number.size(), value);
          text.append(CodeListText(codeList, std::string_view(number.data(), end)));
        }
        break;
      }
    }
  }

  // Only the first "%s" is replaced: formatSpec "%s mm" around "50/1" gives "50/1 mm".
  if (wrapsList) {
    const auto at = formatSpec.find("%s");
    text.insert(0, formatSpec.substr(0, at));
    text.append(formatSpec.substr(at + 2));
  }
  return text;
}

std::string_view CodeListText(std::string_view codeList, std::string_view valueText) {
  // The key ",value:" is searched in ",list,": a hit at the list's start, or one right after a
  // comma inside it. The key ends with a colon, so it never runs into the closing comma.
  const std::string_view value = trimBlanks(valueText);
  std::size_t after = std::string_view::npos;
  // A match must be followed by a colon. With list "11:X,1:Y" and value "1", the prefix is
  // rejected because a "1" follows it, and the search finds "1" after the comma at position 4,
  // giving "Y".
  if (codeList.starts_with(value) && codeList.substr(value.size()).starts_with(':')) {
    after = value.size() + 1;
  } else {
    for (auto at = codeList.find(value, 1); at != std::string_view::npos;
         at = codeList.find(value, at + 1)) {
      const std::size_t colon = at + value.size();
      if (codeList[at - 1] == ',' && colon < codeList.size() && codeList[colon] == ':') {
        after = colon + 1;
        break;
      }
    }
  }
  // An unknown value gives an empty view. A hit points into codeList and runs to the next comma or
  // the list's end.
  if (after == std::string_view::npos) return {};
  const std::string_view rest = codeList.substr(after);
  return rest.substr(0, rest.find(','));
}

void PrintableText(std::string& text) {
  // The text is cut before replacement. Only bytes below 32 become dots; bytes of 128 and above
  // are left as they are.
  if (text.size() > kMaxPrintableChars) text.resize(kMaxPrintableChars);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32) c = '.';
  }
}

// Takes "n/d", or "w n/d" with a whole part before one blank: "2 1/3" gives 2.333. Text with no
// slash such as "7", a zero denominator or any unparsable piece gives 0.0.
double RationalTextValue(std::string_view text) {
  text = trimBlanks(text);
  std::int32_t whole = 0;
  if (const auto blank = text.find(' '); blank != std::string_view::npos) {
    const auto w = parseWholeNumber(text.substr(0, blank));
    if (!w) return 0.0;
    whole = *w;
    text = text.substr(blank + 1);
  }
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return 0.0;
  const auto numerator = parseWholeNumber(text.substr(0, slash));
  const auto denominator = parseWholeNumber(text.substr(slash + 1));
  if (!numerator || !denominator || *denominator == 0) return 0.0;
  const double d = *denominator;
  return (whole * d + *numerator) / d;
}

void rationalListValues(std::string_view list, std::span<double> values) {
  // Every slot is written. Pieces past the list's end are empty and become 0, so "10/1, 30/1" into
  // three slots gives 10, 30, 0.
  for (double& value : values) {
    const auto comma = list.find(',');
    value = RationalTextValue(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
}

// 2.5 gives 2 and 3.5 gives 4. NaN, infinities and results outside int give 0.
int roundHalfToEven(double value) {
  if (!std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  if (rounded < INT_MIN || rounded > INT_MAX) return 0;
  return static_cast<int>(rounded);
}

// Each "%f" takes the next number, and 0 once they run out. "%s" and other conversions are dropped
// from the output without taking a number, and a lone "%" at the end is copied.
void appendFormatted(std::string& out, std::string_view pattern, std::span<const double> numbers,
                     char decimalSeparator) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    if (pattern[++i] == '%') {
      out += '%';
      continue;
    }
    bool leftAlign = false;
    bool zeroPad = false;
    for (; i < pattern.size() && (pattern[i] == '-' || pattern[i] == '0'); ++i) {
      if (pattern[i] == '-') {
        leftAlign = true;
      } else {
        zeroPad = true;
      }
    }
    std::size_t width = 0;
    for (; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i) {
      width = std::min<std::size_t>(width * 10 + static_cast<std::size_t>(pattern[i] - '0'), 99);
    }
    // The default precision of 6 matches printf, and "%.f" means 0. Width and precision stop
    // growing at 99.
    int precision = 6;
    if (i < pattern.size() && pattern[i] == '.') {
      precision = 0;
      for (++i; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i) {
        precision = std::min(precision * 10 + (pattern[i] - '0'), 99);
      }
    }
    if (i == pattern.size() || pattern[i] != 'f') continue;  // "%s" and unknown conversions

    const double value = next < numbers.size() ? numbers[next++] : 0.0;
    // Wide enough for the largest double in fixed notation with 99 decimals.
    std::array<char, 512> buf{};
    char* end = buf.data();
    // Whole numbers are written as the integer followed by precision zeros: "%5.2f" gives "36.00"
    // for 36, while 12.5 goes through fixed notation as "12.50".
    if (isSmallWholeNumber(value)) {
      // Degrees, lens ends and times of day mostly are: written without the general conversion.
      end = std::to_chars(end, buf.data() + buf.size(), static_cast<std::int64_t>(value)).ptr;
      if (precision > 0) {
        *end++ = '.';
        end = std::fill_n(end, precision, '0');
      }
    } else {
      end = std::to_chars(end, buf.data() + buf.size(), value, std::chars_format::fixed, precision)
                .ptr;
    }
    std::string_view digits(buf.data(), static_cast<std::size_t>(end - buf.data()));
    // digits views this buffer, so the padded output carries the new separator.
    std::replace(buf.data(), end, '.', decimalSeparator);
    const std::size_t pad = width > digits.size() ? width - digits.size() : 0;
    if (leftAlign) {
      out.append(digits);
      out.append(pad, ' ');
    } else if (zeroPad && std::isfinite(value)) {
      // Zero padding goes after the minus sign: "%06.1f" with -3 gives "-003.0". Non-finite values
      // are padded with blanks instead.
      if (digits.front() == '-') {
        out += '-';
        digits.remove_prefix(1);
      }
      out.append(pad, '0');
      out.append(digits);
    } else {
      out.append(pad, ' ');
      out.append(digits);
    }
  }
}

ValueStatus formatComponents(std::string_view text, char, std::string& out) {
  static constexpr std::array<std::string_view, 7> kNames{"", "Y", "Cb", "Cr", "R", "G", "B"};
  out.clear();
  // Characters 1 to 4 are read, so the first character, such as the opening quote of an
  // undefined-format text, is passed over. Codes 1 to 6 add a channel name; 0 and larger codes add
  // nothing.
  for (std::size_t i = 1; i < 5 && i < text.size(); ++i) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code < kNames.size()) out.append(kNames[code]);
  }
  return ValueStatus::kOk;
}

ValueStatus formatShutter(std::string_view text, char decimalSeparator, std::string& out) {
  // A value v gives 2^-v seconds: "6/1" gives 0.015625 and "0.0156 sec (1/64)". An unparsable text
  // reads as 0, giving 1 second, shown as "1.0000 sec" with no reciprocal.
  const double seconds = std::exp2(-RationalTextValue(text));
  out.clear();
  appendFormatted(out, "%4.4f sec", std::span(&seconds, 1), decimalSeparator);
  if (seconds <= 0.5) {
    const double reciprocal = std::nearbyint(1.0 / seconds);
    // 2^63 is the first value a 64-bit integer cannot hold.
    if (!(reciprocal < 9223372036854775808.0)) return ValueStatus::kOutOfRange;
    out += " (1/";
    appendDecimal(out, static_cast<std::int64_t>(reciprocal));
    out += ')';
  }
  return ValueStatus::kOk;
}

ValueStatus formatFlash(std::string_view text, char, std::string& out) {
  const auto flash = parseWholeNumber(text);
  if (!flash) return ValueStatus::kNotAWholeNumber;
  const std::int32_t v = *flash;
  // Bits 1 and 2 tell the strobe return, bits 3 and 4 the flash mode.
  static constexpr std::array<std::string_view, 4> kStrobeReturn = {
      "", ", UNKNOWN", ", no strobe return", ", strobe return"};
  static constexpr std::array<std::string_view, 4> kFlashMode = {"", ", forced", ", surpressed",
                                                                 ", auto mode"};
  // For example, 25 sets bits 0, 3 and 4 and gives "On, auto mode".
  out = (v & 1) != 0 ? "On" : "Off";
  out += kStrobeReturn[static_cast<std::size_t>((v & 6) >> 1)];
  out += kFlashMode[static_cast<std::size_t>((v & 24) >> 3)];
  if ((v & 32) != 0) out += ", no flash function";
  if ((v & 64) != 0) out += ", red-eye reduction";
  return ValueStatus::kOk;
}

ValueStatus formatComment(std::string_view text, char, std::string& out) {
  // A text shorter than the prefix becomes empty.
  out.assign(text.substr(std::min(text.size(), kCommentPrefixBytes)));
  return ValueStatus::kOk;
}

ValueStatus formatWideText(std::string_view text, char, std::string& out) {
  // The list renders each UTF-16 unit as two bytes, low byte first: pieces 1, 3, 5, ... up to the
  // number of commas are the low bytes.
  const auto commas = static_cast<std::size_t>(std::count(text.begin(), text.end(), ','));
  out.clear();
  // For example, "72,0,105,0" has three commas, so pieces 1 and 3 are read and give "Hi"; zero low
  // bytes add nothing.
  for (std::size_t place = 1; place <= commas; ++place) {
    const auto comma = text.find(',');
    if (place % 2 == 1) {
      const auto code = parseWholeNumber(text.substr(0, comma));
      if (!code) return ValueStatus::kNotAWholeNumber;
      if (const auto low = static_cast<char>(*code & 0xFF); low != 0) out += low;
    }
    text = text.substr(comma + 1);
  }
  return ValueStatus::kOk;
}

ValueStatus formatCoordinates(std::string_view text, char decimalSeparator, std::string& out) {
  std::array<double, 3> values{};
  rationalListValues(text, values);
  auto& [degrees, minutes, seconds] = values;
  // "40/1, 445/10, 0/1" reads 40, 44.5 and 0, becomes 44 minutes and 30 seconds, and prints "40
  // Degrees 44 Minutes 30 Seconds".
  if (seconds == 0) {
    // Minutes with a fraction and no seconds: the fraction becomes the seconds.
    const double wholeMinutes = std::trunc(minutes);
    seconds = (minutes - wholeMinutes) * 100 * 0.6;
    minutes = wholeMinutes;
  }
  out.clear();
  appendFormatted(out, "%0.0f Degrees %0.0f Minutes %0.0f Seconds", values, decimalSeparator);
  return ValueStatus::kOk;
}

ValueStatus formatTimeOfDay(std::string_view text, char decimalSeparator, std::string& out) {
  return formatRationalList<3>(text, "%0.0f:%0.0f:%0.0f", decimalSeparator, out);
}

DecodedTag DecodeTagEntry(std::uint16_t tag, std::uint16_t format,
                          std::span<const std::uint8_t> raw, int dirType,
                          std::optional<std::uint64_t> valuePos, const ValueContext& context) {
  const TagRow& row = LookupTagRow(tag, dirType);
  // The default row, tag number 0, marks a tag the table lacks; such a tag is never formatted and
  // keeps no raw bytes.
  const bool formatted = row.tagNumber != 0 && row.formatter != nullptr;
  // Without a formatter the text is cut to a printable length anyway, so long texts are copied
  // only as far as they will be kept.
  const std::size_t limit = formatted ? raw.size() : kMaxPrintableChars;

  // The text is made where it is kept: every read decodes every entry.
  DecodedTag result;
  result.entry = TagEntryFromRow(row);
  std::string& text = result.entry.valueText;
  if (format == kFormatAscii) {
    std::size_t length = raw.size();
    // Only one trailing NUL is dropped.
    if (length > 0 && raw[length - 1] == 0) --length;
    text.assign(textView(raw.first(std::min(length, limit))));
  } else if (format == kFormatUndefined) {
    // Undefined values are cut at the first zero byte and quoted, so bytes A, B, 0, C give "AB" in
    // quotes.
    const auto zero = std::find(raw.begin(), raw.end(), std::uint8_t{0});
    const auto length = static_cast<std::size_t>(zero - raw.begin());
    text.reserve(std::min(length, limit) + 2);
    text += '"';
    text.append(textView(raw.first(std::min(length, limit))));
    text += '"';
  } else {
    text = ValueListText(raw, format, row.codeList, row.formatSpec, context);
  }

  if (formatted) {
    std::string out;
    result.status = row.formatter(text, context.decimalSeparator, out);
    // A failed formatter leaves only the status; the entry is reset to empty.
    if (result.status != ValueStatus::kOk) {
      result.entry = TTagEntry{};
      return result;
    }
    text.swap(out);
  } else {
    PrintableText(text);
  }

  // This runs after the formatter and replaces its text. With 20 raw bytes the comment is bytes 8
  // to 18, then blanks and control bytes are stripped from both ends.
  if (tag == kTagUserComment) {
    // The comment's own bytes: after the character-code prefix, without the last byte.
    auto comment = raw.size() > kCommentPrefixBytes + 1
                       ? raw.subspan(kCommentPrefixBytes, raw.size() - kCommentPrefixBytes - 1)
                       : std::span<const std::uint8_t>();
    while (!comment.empty() && isBlankOrControl(comment.front())) comment = comment.subspan(1);
    while (!comment.empty() && isBlankOrControl(comment.back())) {
      comment = comment.first(comment.size() - 1);
    }
    text.assign(textView(comment));
  }

  TTagEntry& entry = result.entry;
  // Raw bytes are kept as text; TagValueByName turns them back into bytes with byteSpan.
  if (row.tagNumber != 0) entry.rawBytes.assign(textView(raw));
  entry.byteCount = static_cast<int>(raw.size());
  entry.valuePos = valuePos;
  entry.format = format;
  return result;
}

const TTagEntry& TagEntryByName(std::span<const TTagEntry> kept, std::string_view name) {
  static const TTagEntry kNone;
  // The search is linear and ignores case, and the first match wins. A miss returns a shared
  // static empty entry, which callers detect by testing its tag number against 0.
  const auto it = std::find_if(kept.begin(), kept.end(), [name](const TTagEntry& e) {
    return compareNamesIgnoringCase(e.tagName, name) == 0;
  });
  return it != kept.end() ? *it : kNone;
}

double TagValueByName(std::span<const TTagEntry> kept, std::string_view name,
                      bytes::ByteOrder order) {
  const TTagEntry& entry = TagEntryByName(kept, name);
  // The byte order comes from the caller, not from the entry.
  if (entry.tagNumber == 0) return 0.0;
  return NumericValue(byteSpan(entry.rawBytes), entry.format, order);
}

int TagIntegerByName(std::span<const TTagEntry> kept, std::string_view name,
                     bytes::ByteOrder order) {
  return roundHalfToEven(TagValueByName(kept, name, order));
}

bool AddFocalLength35(std::vector<TTagEntry>& kept, int pixelWidth, int pixelHeight,
                      const ValueContext& context) {
  const bytes::ByteOrder be = context.order;
  // Names compare ignoring case, so this matches the row looked up below. An existing entry means
  // nothing is added.
  if (TagEntryByName(kept, "FocalLengthin35mmFilm").tagNumber != 0) return false;

  int unit = TagIntegerByName(kept, "FocalPlaneResolutionUnit", be);
  // A missing or zero focal-plane unit falls back to the general resolution unit. Only units 2 and
  // 3 give a millimetre scale.
  if (unit <= 0) unit = TagIntegerByName(kept, "ResolutionUnit", be);
  const double mmPerUnit = unit == 2 ? 25.4 : unit == 3 ? 10.0 : 0.0;
  const double focal = TagValueByName(kept, "FocalLength", be);
  if (mmPerUnit == 0 || focal == 0) return false;

  const int xres = TagIntegerByName(kept, "FocalPlaneXResolution", be);
  const int yres = TagIntegerByName(kept, "FocalPlaneYResolution", be);
  // Sensor size in millimetres is pixels times millimetres per unit, divided by pixels per unit.
  const double width = xres > 0 ? pixelWidth * mmPerUnit / xres : 0.0;
  const double height = yres > 0 ? pixelHeight * mmPerUnit / yres : 0.0;
  if (!(width * height > 0)) return false;
  // The diagonal of a 36 x 24 mm frame over the sensor's diagonal.
  const double factor = 43.26661531 / std::sqrt(width * width + height * height);

  const int row = TableRowByName("FocalLengthIn35mmFilm");
  TTagEntry entry = TagEntryFromRow(MainTagTable()[static_cast<std::size_t>(row)]);
  // For example, unit 2 and 4000 x 3000 pixels at 4000 per unit give a 25.4 x 19.05 mm sensor with
  // a 31.75 mm diagonal. That is a factor of about 1.3627, so a 50 mm lens becomes "68.14".
  const double focal35 = focal * factor;
  appendFormatted(entry.valueText, "%5.2f", std::span(&focal35, 1), context.decimalSeparator);
  entry.formatSpec = "%s mm";
  // rawBytes stays empty, so TagValueByName on this entry reads no bytes and returns 0.
  entry.format = kFormatSignedRational;
  kept.push_back(std::move(entry));
  return true;
}

}  // namespace tavik::media
