// The date an item's XMP sidecar file holds (OptSource_XmpSidecar): "photo.CR2.xmp" or
// "photo.xmp" beside the photo (media/xmp/XmpSidecarLookup.h), read through the file system.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/ItemSourceDate.h"
#include "media/xmp/XmpSidecarLookup.h"

namespace tavik::engine {

// The sidecars of the files of the folder listed last, for a run's items one after another.
class XmpSidecars {
 public:
  // The sidecars of the file at `path`; nullopt, with the file system's failure, when its folder
  // cannot be listed.
  std::optional<media::SidecarFiles> of(Engine& engine, const std::string& path);

 private:
  std::string m_dir;
  bool m_listed = false;
  std::vector<std::string> m_names;
};

// The date of the sidecar of the file at `path`: a date with its zone is that instant, one
// without is the local clock's, one of a day alone that day's date (dateOnly). Nullopt, counted
// as NoSource and logged with the reason, when the file has no sidecar, it cannot be read or
// holds no date to the day.
std::optional<SourceDate> XmpSidecarDate(Engine& engine, const std::string& path,
                                         RunCounters& counters);

// The local date-time of the date of the sidecar `bytes` (media::sidecarDate), as the source
// takes it; nullopt when it holds none to the day.
std::optional<DateTimeValue> XmpSidecarFileDate(const Engine& engine,
                                                std::span<const std::uint8_t> bytes);

// A name a walk that reads or writes XMP sidecars passes over: a sidecar (".xmp").
bool IsXmpSidecarName(std::string_view name);

}  // namespace tavik::engine
