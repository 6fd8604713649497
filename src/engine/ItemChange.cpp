#include "engine/ItemChange.h"

#include "engine/DirectoryListing.h"
#include "engine/ItemDateIO.h"

namespace tavik::engine {

bool ReadItemChange(Engine& engine, const MyDateFile& record, const KindFlags& kinds,
                    ChangedItem& item) {
  item = ChangedItem{};
  item.isDir = record.IsDir;
  item.path = record.IsDir ? withSeparator(record.FileName) : record.FileName;
  item.before = record.dates;
  item.after = record.dates;
  item.renamedTo = record.RenamedTo;
  if (!record.RenamedTo.empty()) return true;
  RunCounters scratch;
  ItemRead read;
  if (!ReadItemDates(engine, record.FileName, record.kind(), scratch, read)) return false;
  item.after = read.dates;
  for (DateKind kind : kAllDateKinds) {
    if (!isSet(kinds, kind) || (record.IsDir && isExifKind(kind))) continue;
    item.changed[static_cast<std::size_t>(index(kind))] =
        valueToMilliseconds(item.before[kind]) != valueToMilliseconds(item.after[kind]);
  }
  return true;
}

}  // namespace tavik::engine
