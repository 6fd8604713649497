// The GPS date and time stamps: the instant of the fix, in UTC as the GPS directory defines it.
#include <chrono>
#include <cmath>

#include "media/photo/TImageInfo.h"
#include "media/tiff/Tags.h"

namespace tavik::media {
namespace {

// "YYYY:MM:DD", as the GPS directory writes its date; some writers use '-'.
std::optional<std::chrono::sys_days> gpsDay(std::string_view text) {
  if (text.size() < 10) return std::nullopt;
  int fields[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t widths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (std::size_t i = 0; i < widths[f]; ++i) {
      const char c = text[starts[f] + i];
      if (c < '0' || c > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (c - '0');
    }
  }
  if ((text[4] != ':' && text[4] != '-') || text[7] != text[4]) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year{fields[0]},
                                        std::chrono::month{static_cast<unsigned>(fields[1])},
                                        std::chrono::day{static_cast<unsigned>(fields[2])}};
  if (!day.ok() || fields[0] < 1 || fields[0] > 9999) return std::nullopt;
  return std::chrono::sys_days{day};
}

}  // namespace

void TImageInfo::recordGpsStamp(const IfdEntry& entry, std::span<const std::uint8_t> raw) {
  if (entry.tag == kTagGpsDateStamp && entry.format == kFormatAscii) {
    m_gpsDate.assign(raw.begin(), raw.end());
  } else if (entry.tag == kTagGpsTimeStamp && entry.format == kFormatRational && entry.count == 3) {
    m_gpsTime.assign(raw.begin(), raw.end());
  }
}

std::optional<platform::TimeStamp> TImageInfo::GpsInstant() const {
  const auto day = gpsDay(m_gpsDate);
  bytes::ByteReader time(m_gpsTime, byteOrder());
  if (!day || !time.holds(0, 24)) return std::nullopt;
  double parts[3] = {0, 0, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::uint32_t numerator = time.u32(i * 8);
    const std::uint32_t denominator = time.u32(i * 8 + 4);
    if (denominator == 0) return std::nullopt;
    parts[i] = static_cast<double>(numerator) / denominator;
  }
  const double seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
  // A time of day beyond the day (hour 24, a leap second's 60) names no instant of that date.
  if (parts[0] >= 24 || parts[1] >= 60 || parts[2] >= 60 || seconds >= 86400) {
    return std::nullopt;
  }
  const auto ms = static_cast<std::int64_t>(std::llround(seconds * 1000));
  const std::int64_t dayStart = day->time_since_epoch().count() * std::int64_t{86400};
  const std::int64_t whole = ms / 1000;
  return platform::TimeStamp{dayStart + whole,
                             static_cast<std::uint32_t>(ms - whole * 1000) * 1'000'000u};
}

}  // namespace tavik::media
