#include "engine/DateTextChange.h"

#include <algorithm>
#include <cctype>

#include "engine/SaveItem.h"
#include "engine/SingleItem.h"

namespace tavik::engine {
namespace {

int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The text in double quotes. (Built by appending: GCC 12 warns falsely on literal + string.)
std::string quoted(std::string_view text) {
  std::string q(1, '"');
  q += text;
  q += '"';
  return q;
}

}  // namespace

bool IsDateTextForm(std::string_view text) {
  return (text.size() == 6 || text.size() == 8 || text.size() == 14) &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::optional<DateTextChange> ParseDateText(std::string_view text) {
  if (!IsDateTextForm(text)) return std::nullopt;
  DateTextChange change;
  std::string_view time;
  if (text.size() >= 8) {
    change.date = true;
    change.year = digitsValue(text.substr(0, 4));
    change.month = digitsValue(text.substr(4, 2));
    change.day = digitsValue(text.substr(6, 2));
    if (!encodeDateTime(change.year, change.month, change.day)) return std::nullopt;
    if (text.size() == 14) time = text.substr(8);
  } else {
    time = text;
  }
  if (!time.empty()) {
    change.time = true;
    change.hour = digitsValue(time.substr(0, 2));
    change.minute = digitsValue(time.substr(2, 2));
    change.second = digitsValue(time.substr(4, 2));
    if (!encodeDateTime(2000, 1, 1, change.hour, change.minute, change.second)) {
      return std::nullopt;
    }
  }
  return change;
}

DateTimeValue ApplyDateText(DateTimeValue value, const DateTextChange& change) {
  auto t = decodeDateTime(value);
  if (!t) return value;
  if (change.date) {
    t->year = change.year;
    t->month = change.month;
    t->day = change.day;
  }
  if (change.time) {
    t->hour = change.hour;
    t->minute = change.minute;
    t->second = change.second;
    t->millisecond = 0;
  }
  return encodeDateTime(t->year, t->month, t->day, t->hour, t->minute, t->second, t->millisecond)
      .value_or(value);
}

SetDateResult setdate(Engine& engine, std::string_view dateText, const std::string& path) {
  const auto change = ParseDateText(dateText);
  if (!change) {
    return {false, quoted(dateText) + " is no possible date or time; nothing changed"};
  }
  const ItemKind item = engine.fs.isDirectory(path) ? ItemKind::Directory : ItemKind::File;
  if (item == ItemKind::File && !engine.fs.isFile(path)) {
    return {false, quoted(path) + " names no file or directory"};
  }
  DateTimeValue value = 0;
  const bool read = item == ItemKind::Directory
                        ? ReadDirSourceDate(engine, path, RunScope::OwnRun, value)
                        : ReadFileSourceDate(engine, path, RunScope::OwnRun, value);
  if (!read) return {false, "cannot read the source date of " + quoted(path) + "; nothing changed"};
  switch (SaveSingleItem(engine, path, item, ApplyDateText(value, *change))) {
    case SaveResult::Saved:
      return {true, {}};
    case SaveResult::WriteProtected:
      return {false, quoted(path) + " is write-protected; nothing changed"};
    case SaveResult::Failed:
      break;
  }
  return {false, "cannot write the date of " + quoted(path)};
}

}  // namespace tavik::engine
