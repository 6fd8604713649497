// The EXIF tag tables: the main table (every directory except GPS) and the GPS table, their
// lookups by tag number and by name, and the compile-time checks shared with the maker tables.
//
// The tables are compile-time data. Descriptions left empty where a row is written are completed
// at compile time (the name with a blank before each capital that follows a non-capital), so
// nothing has to be prepared at run time and every lookup is a binary search over an index that
// is sorted at compile time.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "media/tags/TagEntry.h"

namespace tavik::media {

// One row of a tag table. Only the fields a table sets; a decoded entry is a TTagEntry.
struct TagRow {
  std::uint16_t tagNumber = 0;
  std::string_view tagName;
  std::string_view description;
  std::string_view codeList;    // "number:name" pairs separated by commas, or empty
  std::string_view formatSpec;  // one "%s" or one "%f" conversion, or empty
  TagFormatter formatter = nullptr;
};

// Directory types of the walk: which table an entry is looked up in.
inline constexpr int kMainDirectory = 1;  // main, EXIF, interoperability and sub-image directories
inline constexpr int kGpsDirectory = 2;

inline constexpr std::size_t kMainTagRowCount = 251;
inline constexpr std::size_t kGpsTagRowCount = 31;
// The default row: the last row of the main table, tag number 0, name "Unknown".
inline constexpr std::size_t kDefaultTagRow = kMainTagRowCount - 1;

// The rows of each table, in table order, with completed descriptions. Static storage.
std::span<const TagRow, kMainTagRowCount> MainTagTable();
std::span<const TagRow, kGpsTagRowCount> GpsTagTable();

// The row of `tagNumber` in the table of `dirType`; the default row when the table has no such
// tag or `dirType` is neither kMainDirectory nor kGpsDirectory. The reference stays valid for the
// whole process.
const TagRow& LookupTagRow(std::uint16_t tagNumber, int dirType);

// Index of the first main-table row (the default row excluded) whose name equals `name`
// ignoring ASCII letter case; -1 when there is none.
int TableRowByName(std::string_view name);

// A tag-list entry holding the row's fields, everything else zero or empty.
TTagEntry TagEntryFromRow(const TagRow& row);

// ---- Compile-time helpers for tables of TagRow ------------------------------------------------

constexpr char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Case-insensitive (ASCII) ordering of names: <0, 0 or >0.
constexpr int compareNamesIgnoringCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(asciiUpper(a[i]));
    const auto cb = static_cast<unsigned char>(asciiUpper(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A format text the value formatting can fill: literal text with exactly one conversion, either
// "%s" or "%[-0][width][.precision]f" ("%%" stands for a percent sign).
constexpr bool isUsableFormatSpec(std::string_view pattern) {
  if (pattern.empty()) return true;
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (++i == pattern.size()) return false;
    if (pattern[i] == '%') continue;
    while (i < pattern.size() && (pattern[i] == '-' || pattern[i] == '0')) ++i;
    for (int digits = 0; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i) {
      if (++digits > 2) return false;
    }
    if (i < pattern.size() && pattern[i] == '.') {
      ++i;
      for (int digits = 0; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9'; ++i) {
        if (++digits > 2) return false;
      }
    }
    if (i == pattern.size() || (pattern[i] != 'f' && pattern[i] != 's')) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Tag numbers unique within the table and every format text usable.
constexpr bool rowsAreSound(std::span<const TagRow> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!isUsableFormatSpec(rows[i].formatSpec)) return false;
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (rows[i].tagNumber == rows[j].tagNumber) return false;
    }
  }
  return true;
}

// Row indexes of a table sorted by tag number, built at compile time. Tag numbers must be unique.
template <std::size_t N>
class TagNumberIndex {
 public:
  constexpr explicit TagNumberIndex(std::span<const TagRow, N> rows) {
    for (std::size_t i = 0; i < N; ++i) {
      m_slots[i] = Slot{rows[i].tagNumber, static_cast<std::uint16_t>(i)};
    }
    std::sort(m_slots.begin(), m_slots.end(),
              [](const Slot& a, const Slot& b) { return a.tag < b.tag; });
  }

  // Row index of `tag`, or -1.
  constexpr int find(std::uint16_t tag) const {
    const auto it = std::lower_bound(m_slots.begin(), m_slots.end(), tag,
                                     [](const Slot& s, std::uint16_t t) { return s.tag < t; });
    return (it != m_slots.end() && it->tag == tag) ? it->row : -1;
  }

 private:
  struct Slot {
    std::uint16_t tag = 0;
    std::uint16_t row = 0;
  };
  std::array<Slot, N> m_slots{};
};

}  // namespace tavik::media
