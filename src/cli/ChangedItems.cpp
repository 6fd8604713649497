#include "cli/ChangedItems.h"

#include <unordered_set>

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
    // An item that can no longer be read is passed with nothing marked changed.
    if (!engine::ReadItemChange(engine, record, entry.Targets, item) ||
        item.changed != engine::KindFlags{}) {
      visit(item);
    }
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
