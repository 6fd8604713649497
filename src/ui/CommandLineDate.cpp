#include "ui/CommandLineDate.h"

#include <algorithm>
#include <cctype>

#include "engine/RememberedDates.h"
#include "engine/SingleItem.h"
#include "settings/Settings.h"

namespace tavik::ui {
namespace {

int digitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

std::optional<DateTextChange> ParseDateText(std::string_view text) {
  DateTextChange change;
  if (text.size() != 6 && text.size() != 8 && text.size() != 14) return change;
  if (!std::all_of(text.begin(), text.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  std::string_view time;
  if (text.size() >= 8) {
    change.date = true;
    change.year = digitsValue(text.substr(0, 4));
    change.month = digitsValue(text.substr(4, 2));
    change.day = digitsValue(text.substr(6, 2));
    if (!engine::encodeDateTime(change.year, change.month, change.day)) return std::nullopt;
    if (text.size() == 14) time = text.substr(8);
  } else {
    time = text;
  }
  if (!time.empty()) {
    change.time = true;
    change.hour = digitsValue(time.substr(0, 2));
    change.minute = digitsValue(time.substr(2, 2));
    change.second = digitsValue(time.substr(4, 2));
    if (!engine::encodeDateTime(2000, 1, 1, change.hour, change.minute, change.second)) {
      return std::nullopt;
    }
  }
  return change;
}

engine::DateTimeValue ApplyDateText(engine::DateTimeValue value, const DateTextChange& change) {
  auto t = engine::decodeDateTime(value);
  if (!t || (!change.date && !change.time)) return value;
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
  return engine::encodeDateTime(t->year, t->month, t->day, t->hour, t->minute, t->second,
                                t->millisecond)
      .value_or(value);
}

namespace {

// The text in double quotes. (Built by appending: GCC 12 warns falsely on literal + string.)
std::string quoted(std::string_view text) {
  std::string q(1, '"');
  q += text;
  q += '"';
  return q;
}

}  // namespace

SetDateResult setdate(engine::Engine& engine, std::string_view dateText, const std::string& path) {
  const auto change = ParseDateText(dateText);
  if (!change) {
    return {false, quoted(dateText) + " is no possible date or time; nothing changed"};
  }
  const bool isDir = engine.fs.isDirectory(path);
  if (!isDir && !engine.fs.isFile(path)) {
    return {false, quoted(path) + " names no file or directory"};
  }
  engine::DateTimeValue value = 0;
  const bool read = isDir ? engine::ReadDirSourceDate(engine, path, true, value)
                          : engine::ReadFileSourceDate(engine, path, true, value);
  if (!read) return {false, "cannot read the source date of \"" + path + "\"; nothing changed"};
  value = ApplyDateText(value, *change);
  const bool written = isDir ? engine::SaveDirDate(engine, path, true, value)
                             : engine::SaveFileDate(engine, path, true, value);
  if (!written) return {false, "cannot write the date of \"" + path + "\""};
  return {true, {}};
}

int RunCommandLineDate(platform::FileSystem& fs, const std::string& defaultSettingsPath,
                       std::string_view dateText, const std::string& path, std::ostream& errors) {
  engine::SilentUserInterface quiet;
  engine::Engine engine(fs, quiet);
  settings::Settings settings(fs, engine.options);
  settings.InitSettingsNow(defaultSettingsPath);

  const SetDateResult result = setdate(engine, dateText, path);
  if (!result.written) errors << "tavik: " << result.error << '\n';

  engine::DiscardRemembered(engine);
  engine.undo.DiscardUndoHistory();
  if (!settings.SaveOnExit()) {
    errors << "tavik: cannot write the settings file \"" << settings.defaultPath() << "\"\n";
  }
  return result.written ? 0 : 1;
}

}  // namespace tavik::ui
