#include "engine/ExifDates.h"

namespace tavik::engine {

// The EXIF reader plugs in here; until then no file has readable EXIF dates.
bool ReadExifDates(Engine&, const std::string&, ItemDates&) {
  return false;
}

void WriteExifDates(Engine& engine, const std::string& path, ItemDates&, const ItemDates&,
                    RunCounters& counters) {
  engine.countItemError(&RunCounters::ExifWriteErrors, counters, kErrExifWrite, path);
}

}  // namespace tavik::engine
