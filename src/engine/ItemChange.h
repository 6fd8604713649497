// What a writing run did to one item: the dates recorded before its first write against the
// dates it has now. Feeds the reports of trial runs.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "engine/ItemDates.h"

namespace tavik::engine {

struct ChangedItem {
  std::string path;  // a directory's ends with '/'
  bool isDir = false;
  ItemDates before;  // as recorded before the first write
  ItemDates after;   // as read now
  KindFlags changed{};
  std::string renamedTo;        // the name a rename gave the file; empty for a change of dates
  bool contentChanged = false;  // beyond the dates: a tag that holds none, such as a time zone
};

// Reads the item of `record` again and marks each kind of `kinds` whose value now differs from
// the recorded one (to the millisecond); a directory has no EXIF kinds. A rename's record is
// taken as it is. False when the item can no longer be read: `after` is then the recorded dates
// and no kind is marked.
bool ReadItemChange(Engine& engine, const MyDateFile& record, const KindFlags& kinds,
                    ChangedItem& item);

}  // namespace tavik::engine
