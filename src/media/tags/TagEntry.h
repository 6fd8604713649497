// TTagEntry: one row of a tag table, and one decoded entry kept in a directory's tag list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik::media {

// Outcome of turning a value into text. Only three formatters can refuse a value (flash and wide
// text for a piece that is not one whole number, shutter for a reciprocal beyond 64 bits); every
// other step of the value text falls back to "?", "-9999.99", 0 or an empty text instead.
enum class ValueStatus : std::uint8_t {
  kOk,
  kNotAWholeNumber,
  kOutOfRange,
};

// Rewrites a decoded value text into `out`. `decimalSeparator` is the user's, for numbers it
// writes. On a status other than kOk, `out` is unspecified.
using TagFormatter = ValueStatus (*)(std::string_view valueText, char decimalSeparator,
                                     std::string& out);

struct TTagEntry {
  int origin = 0;               // 0: from the tag tables; 1: from a maker note
  std::uint16_t format = 0;     // TIFF format code of the value (0 in the tables)
  std::uint16_t auxCode = 0;    // 0 throughout the EXIF tables
  std::uint16_t tagNumber = 0;  // 0 marks the default row; never kept in a tag list
  std::string_view tagName;     // static text of the tables
  std::string_view description;
  std::string_view codeList;  // "number:name" pairs separated by commas, or empty
  std::string valueText;      // the decoded value (empty in the tables)
  std::string rawBytes;       // the raw value bytes (empty in the tables)
  // Position of the value in the EXIF section, counted from 0; nullopt where it lies outside.
  std::optional<std::uint64_t> valuePos;
  std::string_view formatSpec;  // a format pattern for the decoded value, or empty
  int byteCount = 0;            // number of raw bytes
  TagFormatter formatter = nullptr;
};

}  // namespace tavik::media
