#include "engine/FileNameSource.h"

#include "i18n/Tr.h"

namespace tavik::engine {

std::string_view ItemName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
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
