// An item's six dates, and the record in which lists keep an item with its dates.
#pragma once

#include <array>
#include <string>

#include "engine/DateTimeValue.h"
#include "engine/Options.h"

namespace tavik::engine {

// Six date-time values in DateKind order; 0 means missing or not read.
struct ItemDates {
  std::array<DateTimeValue, kDateKindCount> values{};

  DateTimeValue& operator[](DateKind kind) { return values[static_cast<std::size_t>(index(kind))]; }
  DateTimeValue operator[](DateKind kind) const {
    return values[static_cast<std::size_t>(index(kind))];
  }
  friend bool operator==(const ItemDates&, const ItemDates&) = default;
};

struct MyDateFile {
  ItemDates dates;
  std::string FileName;  // full path; a directory met in a walk ends with '/'
  bool IsDir = false;
};

}  // namespace tavik::engine
