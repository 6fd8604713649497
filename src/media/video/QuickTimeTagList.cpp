#include "media/video/QuickTimeTagList.h"

#include <chrono>
#include <cstdio>

namespace tavik::media {
namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

std::string utcText(const std::optional<platform::TimeStamp>& instant) {
  if (!instant) return "none";
  std::int64_t days = instant->seconds / kSecondsPerDay;
  std::int64_t second = instant->seconds % kSecondsPerDay;
  if (second < 0) {
    second += kSecondsPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  char text[48];
  std::snprintf(
      text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", static_cast<int>(date.year()),
      static_cast<int>(static_cast<unsigned>(date.month())),
      static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(second / 3600),
      static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return text;
}

TagListEntry movieEntry(std::string name, std::string value) {
  return {std::nullopt, std::move(name), {}, std::move(value), 0, TagOrigin::Movie};
}

}  // namespace

std::vector<TagListEntry> quickTimeTagList(const QuickTimeDates& video,
                                           const std::vector<QuickTimeXmp>& xmp) {
  std::vector<TagListEntry> list;
  for (const QuickTimeHeaderTime& time : video.headerTimes) {
    list.push_back(movieEntry(time.name(), utcText(time.instant())));
  }
  for (const QuickTimeText& text : video.texts) list.push_back(movieEntry(text.name(), text.text));
  for (const QuickTimeXmp& packet : xmp) {
    for (const XmpDateProperty& property : packet.dates) {
      list.push_back({std::nullopt, property.name, {}, property.text, 0, TagOrigin::Xmp});
    }
  }
  return list;
}

}  // namespace tavik::media
