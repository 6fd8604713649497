#include "engine/XmpSidecarSource.h"

#include "engine/FailureText.h"
#include "engine/FileNameSource.h"
#include "engine/Placeholder.h"
#include "i18n/Tr.h"
#include "media/xmp/XmpSidecar.h"

namespace tavik::engine {
namespace {

using i18n::tr;

constexpr std::int64_t kMsFrom1899To1970 = kUnixEpochDay * kMsPerDay;

std::optional<std::vector<std::uint8_t>> readWhole(platform::FileSystem& fs,
                                                   const std::string& path) {
  std::uint64_t size = 0;
  if (!fs.fileSize(path, size) || size > media::kMaxSidecarBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  if (!fs.readBytes(path, 0, static_cast<std::size_t>(size), bytes)) return std::nullopt;
  return bytes;
}

std::string_view statusText(media::SidecarStatus status) {
  switch (status) {
    case media::SidecarStatus::Ok:
    case media::SidecarStatus::InvalidDate:
      break;
    case media::SidecarStatus::TooLarge:
      return i18n::trNoop("it is too large");
    case media::SidecarStatus::NotUtf8:
      return i18n::trNoop("it is no UTF-8 text");
    case media::SidecarStatus::NotXmp:
      return i18n::trNoop("it holds no XMP");
    case media::SidecarStatus::Malformed:
    case media::SidecarStatus::LimitReached:
      return i18n::trNoop("its XMP is damaged");
  }
  return i18n::trNoop("it holds no XMP");
}

std::optional<SourceDate> none(Engine& engine, const std::string& path, RunCounters& counters,
                               const std::string& reason) {
  engine.countItemError(&RunCounters::NoSource, counters, kErrNoSource, path, reason);
  return std::nullopt;
}

// The date a property's value gives: an instant with a zone, a local clock reading without.
std::optional<SourceDate> dateOf(const OptionSet& options, const media::XmpDateValue& value) {
  using media::XmpDatePrecision;
  if (value.shape.precision == XmpDatePrecision::Year ||
      value.shape.precision == XmpDatePrecision::Month) {
    return std::nullopt;
  }
  const auto clock = encodeDateTime(value.year, value.month, value.day, value.hour, value.minute,
                                    value.second, static_cast<int>(value.nanoseconds / 1'000'000));
  if (!clock) return std::nullopt;
  if (value.shape.precision == XmpDatePrecision::Day) return SourceDate{*clock, true, std::nullopt};
  if (value.shape.zone == media::XmpZoneForm::None) return SourceDate{*clock, false, std::nullopt};
  const std::int64_t utcMs =
      valueToMilliseconds(*clock) - kMsFrom1899To1970 - value.offsetSeconds * 1000LL;
  const std::int64_t seconds = floorDiv(utcMs, 1000);
  return InstantSourceDate(
      options,
      platform::TimeStamp{seconds, static_cast<std::uint32_t>(utcMs - seconds * 1000) * 1'000'000u +
                                       value.nanoseconds % 1'000'000});
}

}  // namespace

bool IsXmpSidecarName(std::string_view name) { return EndsWithIgnoringCase(name, ".xmp"); }

std::optional<media::SidecarFiles> XmpSidecars::of(Engine& engine, const std::string& path) {
  const std::string dir = ItemFolder(path);
  if (dir != m_dir || !m_listed) {
    m_dir = dir;
    m_names.clear();
    std::vector<platform::DirEntry> entries;
    m_listed = engine.fs.listDirectory(dir.empty() ? "./" : dir, entries);
    for (const platform::DirEntry& entry : entries) {
      if (!entry.attributes.directory() && !entry.special) m_names.push_back(entry.name);
    }
  }
  if (!m_listed) return std::nullopt;
  return media::findSidecars(path, m_names, [&](const std::string& sidecar) {
    const auto bytes = readWhole(engine.fs, sidecar);
    return bytes ? media::readSidecarDates(*bytes).forExtension : std::nullopt;
  });
}

std::optional<DateTimeValue> XmpSidecarFileDate(const Engine& engine,
                                                std::span<const std::uint8_t> bytes) {
  const media::SidecarDates dates = media::readSidecarDates(bytes);
  if (dates.status != media::SidecarStatus::Ok) return std::nullopt;
  const auto property = media::sidecarDate(dates);
  const auto date =
      property && property->value ? dateOf(engine.options, *property->value) : std::nullopt;
  return date ? std::optional(date->value) : std::nullopt;
}

std::optional<SourceDate> XmpSidecarDate(Engine& engine, const std::string& path,
                                         RunCounters& counters) {
  if (engine.xmpSidecars == nullptr) engine.xmpSidecars = std::make_shared<XmpSidecars>();
  const auto files = engine.xmpSidecars->of(engine, path);
  if (!files) {
    return none(engine, path, counters,
                tr("its folder could not be listed") + ": " + FailureText(engine.fs.lastFailure()));
  }
  if (files->paths.empty()) return none(engine, path, counters, tr("no XMP sidecar"));
  const std::string& sidecar = files->paths.front();
  const std::string name(ItemName(sidecar));
  const auto bytes = readWhole(engine.fs, sidecar);
  if (!bytes) {
    return none(engine, path, counters,
                ReplacePlaceholder(tr("its XMP sidecar %s% could not be read"), "%s%", name) +
                    ": " + FailureText(engine.fs.lastFailure()));
  }
  const media::SidecarDates dates = media::readSidecarDates(*bytes);
  if (dates.status != media::SidecarStatus::Ok) {
    return none(engine, path, counters,
                ReplacePlaceholder(tr("its XMP sidecar %s% cannot be read"), "%s%", name) + ": " +
                    i18n::tr(statusText(dates.status)));
  }
  const auto property = media::sidecarDate(dates);
  const auto date =
      property && property->value ? dateOf(engine.options, *property->value) : std::nullopt;
  if (!date) {
    return none(engine, path, counters,
                ReplacePlaceholder(tr("its XMP sidecar %s% holds no date"), "%s%", name));
  }
  return date;
}

}  // namespace tavik::engine
