#include "engine/FileTimes.h"

#include "engine/Conversion.h"
#include "engine/Placeholder.h"
#include "i18n/Tr.h"
#include "platform/FileTime.h"

namespace tavik::engine {
namespace {

using i18n::tr;

std::optional<platform::TimeStamp> stampFor(const std::string& conversion, DateTimeValue value,
                                            DateTimeValue valueBefore,
                                            const platform::TimeStamp* stampBefore,
                                            const std::optional<platform::TimeStamp>& exact) {
  if (exact) return exact;
  if (stampBefore != nullptr && value == valueBefore) return *stampBefore;
  const auto ft = ConvertToFileTime(conversion, value);
  if (!ft) return std::nullopt;
  return platform::stampFromFileTime(*ft);
}

// Every file system Linux mounts stores the times between these instants (FAT from 1980,
// 32-bit seconds up to 2038); outside them a system may clamp what it is given, so only such
// times are read back.
constexpr std::int64_t kSafeFrom = 315'532'800;     // 1980-01-01 00:00 UTC
constexpr std::int64_t kSafeUntil = 2'147'483'647;  // 2038-01-19 03:14:07 UTC
// A stored time this close to the asked one is the file system's granularity (FAT keeps two
// seconds), not a date it could not store.
constexpr std::int64_t kGranularitySeconds = 2;

bool safe(const platform::TimeStamp& t) { return t.seconds >= kSafeFrom && t.seconds < kSafeUntil; }

bool storedAsAsked(const platform::TimeStamp& asked, const platform::TimeStamp& stored) {
  const std::int64_t difference = asked.seconds - stored.seconds;
  return difference > -kGranularitySeconds && difference < kGranularitySeconds;
}

// The first time of `asked` the file system did not store, if any.
std::optional<platform::TimeStamp> notStored(const platform::ItemTimes& asked,
                                             const platform::ItemTimes& stored) {
  if (!storedAsAsked(asked.created, stored.created)) return asked.created;
  if (!storedAsAsked(asked.modified, stored.modified)) return asked.modified;
  if (!storedAsAsked(asked.accessed, stored.accessed)) return asked.accessed;
  return std::nullopt;
}

}  // namespace

bool ReadFileTimes(Engine& engine, const std::string& path, FileTimesSnapshot& times) {
  if (!engine.fs.readTimes(path, times.stamps)) return false;
  const std::string& conversion = engine.options.ActiveConversion();
  times.created =
      ConvertFromFileTime(conversion, platform::fileTimeFromStamp(times.stamps.created));
  times.modified =
      ConvertFromFileTime(conversion, platform::fileTimeFromStamp(times.stamps.modified));
  times.lastaccess =
      ConvertFromFileTime(conversion, platform::fileTimeFromStamp(times.stamps.accessed));
  return true;
}

bool WriteFileTimes(Engine& engine, const std::string& path, DateTimeValue created,
                    DateTimeValue modified, DateTimeValue lastaccess,
                    const FileTimesSnapshot* before, const ExactTimes* exact) {
  const std::string& conversion = engine.options.ActiveConversion();
  const ExactTimes none;
  const ExactTimes& given = exact != nullptr ? *exact : none;
  const auto c = stampFor(conversion, created, before != nullptr ? before->created : 0,
                          before != nullptr ? &before->stamps.created : nullptr, given.created);
  const auto m = stampFor(conversion, modified, before != nullptr ? before->modified : 0,
                          before != nullptr ? &before->stamps.modified : nullptr, given.modified);
  const auto a = stampFor(conversion, lastaccess, before != nullptr ? before->lastaccess : 0,
                          before != nullptr ? &before->stamps.accessed : nullptr, given.lastaccess);
  if (!c || !m || !a) return false;
  const platform::ItemTimes asked{*c, *m, *a};
  if (safe(asked.created) && safe(asked.modified) && safe(asked.accessed)) {
    return engine.fs.writeTimes(path, asked);
  }
  platform::ItemTimes former;
  if (before != nullptr) {
    former = before->stamps;
  } else if (!engine.fs.readTimes(path, former)) {
    return false;
  }
  if (!engine.fs.writeTimes(path, asked)) return false;
  platform::ItemTimes stored;
  if (!engine.fs.readTimes(path, stored)) return false;
  const auto lost = notStored(asked, stored);
  if (!lost) return true;
  engine.fs.writeTimes(path, former);
  if (engine.options.OptErrDetails) {
    const DateTimeValue value = ConvertFromFileTime(conversion, platform::fileTimeFromStamp(*lost));
    const std::string shown = value != 0 ? formatDisplayDateTime(value) : "";
    engine.run.log.AppendLog(ReplacePlaceholder(
        ReplacePlaceholder(tr("The file system cannot store the date %s% of %n%; the former "
                              "dates were put back."),
                           "%s%", shown.empty() ? "?" : shown),
        "%n%", path));
  }
  return false;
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
