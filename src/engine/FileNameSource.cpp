#include "engine/FileNameSource.h"

#include <algorithm>

#include "i18n/Tr.h"

namespace tavik::engine {

std::string_view ItemName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ItemFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() <= suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::optional<NameDate> ItemNameDate(const OptionSet& options, std::string_view path) {
  const std::string_view name = ItemName(path);
  std::optional<NameDate> date = options.OptNamePattern.empty()
                                     ? DateFromName(name)
                                     : DateFromName(name, options.OptNamePattern);
  if (!date && options.OptNameFromFolder) date = DateFromFolders(path);
  return date;
}

std::optional<NameDate> ReadItemNameDate(Engine& engine, const std::string& path,
                                         RunCounters& counters) {
  engine.run.CurrentItemText = path;
  std::optional<NameDate> date = ItemNameDate(engine.options, path);
  if (!date) {
    engine.countItemError(&RunCounters::NoSource, counters, kErrNoSource, path,
                          i18n::tr("no date in the name"));
  }
  return date;
}

DateTimeValue WithCalendarDate(DateTimeValue current, DateTimeValue date) {
  const auto day = decodeDateTime(date);
  if (!day) return date;
  const BrokenDownTime time = decodeDateTime(current).value_or(BrokenDownTime{});
  return encodeDateTime(day->year, day->month, day->day, time.hour, time.minute, time.second,
                        time.millisecond)
      .value_or(date);
}

}  // namespace tavik::engine
