#include "cli/ChangedItems.h"

#include <unordered_set>

#include "engine/DirectoryListing.h"
#include "engine/ItemDateIO.h"

namespace tavik::cli {
namespace {

using engine::DateKind;

std::string shown(engine::DateTimeValue value) {
  const std::string text = value != 0 ? engine::formatDisplayDateTime(value) : "";
  return text.empty() ? "-" : text;
}

}  // namespace

void forEachChangedItem(engine::Engine& engine, const engine::UndoEntry& entry,
                        const std::function<void(const ChangedItem&)>& visit) {
  engine.options.OptTarget_Source = false;
  engine.options.SetTargets(entry.Targets);
  engine.options.OptErrDetails = false;
  // The reads take the entry's kinds; the run's state stays for its summary.
  engine.plan = engine::ItemPlan(engine.options);
  std::unordered_set<std::string> seen;
  for (const engine::MyDateFile& record : entry.Items) {
    if (!seen.insert(record.FileName).second) continue;
    ChangedItem item;
    item.isDir = record.IsDir;
    item.path = record.IsDir ? engine::withSeparator(record.FileName) : record.FileName;
    item.before = record.dates;
    engine::RunCounters scratch;
    engine::ItemRead read;
    if (!engine::ReadItemDates(engine, record.FileName, record.kind(), scratch, read)) {
      item.after = record.dates;
      visit(item);
      continue;
    }
    item.after = read.dates;
    bool any = false;
    for (DateKind kind : engine::kAllDateKinds) {
      if (!engine::isSet(entry.Targets, kind) || (record.IsDir && engine::isExifKind(kind))) {
        continue;
      }
      const bool differs = engine::valueToMilliseconds(item.before[kind]) !=
                           engine::valueToMilliseconds(item.after[kind]);
      item.changed[static_cast<std::size_t>(engine::index(kind))] = differs;
      any = any || differs;
    }
    if (any) visit(item);
  }
}

std::string changeLine(const ChangedItem& item) {
  std::string line = item.path;
  for (DateKind kind : engine::kAllDateKinds) {
    if (!engine::isSet(item.changed, kind)) continue;
    line += '\t';
    line += engine::csvKey(kind);
    line += ' ';
    line += shown(item.before[kind]);
    line += " -> ";
    line += shown(item.after[kind]);
  }
  return line;
}

}  // namespace tavik::cli
