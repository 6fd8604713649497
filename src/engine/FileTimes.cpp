#include "engine/FileTimes.h"

#include "engine/Conversion.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

std::optional<platform::TimeStamp> stampFor(const std::string& conversion, DateTimeValue value,
                                            DateTimeValue valueBefore,
                                            const platform::TimeStamp* stampBefore) {
  if (stampBefore != nullptr && value == valueBefore) return *stampBefore;
  const auto ft = ConvertToFileTime(conversion, value);
  if (!ft) return std::nullopt;
  return platform::stampFromFileTime(*ft);
}

}  // namespace

bool ReadFileTimes(Engine& engine, const std::string& path, FileTimesSnapshot& times) {
  if (!engine.fs.readTimes(path, times.stamps)) return false;
  const std::string& conversion = engine.options.ActiveConversion();
  times.created = ConvertFromFileTime(conversion, platform::fileTimeFromStamp(times.stamps.created));
  times.modified =
      ConvertFromFileTime(conversion, platform::fileTimeFromStamp(times.stamps.modified));
  times.lastaccess =
      ConvertFromFileTime(conversion, platform::fileTimeFromStamp(times.stamps.accessed));
  return true;
}

bool WriteFileTimes(Engine& engine, const std::string& path, DateTimeValue created,
                    DateTimeValue modified, DateTimeValue lastaccess,
                    const FileTimesSnapshot* before) {
  const std::string& conversion = engine.options.ActiveConversion();
  const auto c = stampFor(conversion, created, before ? before->created : 0,
                          before ? &before->stamps.created : nullptr);
  const auto m = stampFor(conversion, modified, before ? before->modified : 0,
                          before ? &before->stamps.modified : nullptr);
  const auto a = stampFor(conversion, lastaccess, before ? before->lastaccess : 0,
                          before ? &before->stamps.accessed : nullptr);
  if (!c || !m || !a) return false;
  return engine.fs.writeTimes(path, platform::ItemTimes{*c, *m, *a});
}

bool ClearReadOnly(Engine& engine, const std::string& path, platform::Attributes& saved) {
  saved = {};
  if (!engine.fs.readAttributes(path, saved)) return true;
  if (!saved.readOnly()) return true;
  if (!engine.options.OptWriteProtected) return false;
  platform::Attributes unlocked = saved;
  unlocked.bits &= ~platform::kAttrReadOnly;
  return engine.fs.writeAttributes(path, unlocked);
}

void RestoreReadOnly(Engine& engine, const std::string& path, const platform::Attributes& saved) {
  if (saved.readOnly() && engine.options.OptWriteProtected) {
    engine.fs.writeAttributes(path, saved);
  }
}

}  // namespace tavik::engine
