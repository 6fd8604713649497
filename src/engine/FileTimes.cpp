#include "engine/FileTimes.h"

#include "engine/Conversion.h"
#include "engine/FailureText.h"
#include "engine/Placeholder.h"
#include "i18n/Tr.h"
#include "platform/FileTime.h"
#include "platform/PathForm.h"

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

// The first time of `asked` the file system did not store, if any. A creation time it derives
// from the other times is none it stores.
std::optional<platform::TimeStamp> notStored(const platform::ItemTimes& asked,
                                             const platform::ItemTimes& stored,
                                             bool creationStored) {
  if (creationStored && !storedAsAsked(asked.created, stored.created)) return asked.created;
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
                    const FileTimesSnapshot* before, const ExactTimes* exact,
                    platform::FsFailure* failure) {
  platform::FsFailure ignored;
  platform::FsFailure& why = failure != nullptr ? *failure : ignored;
  const std::string& conversion = engine.options.ActiveConversion();
  const ExactTimes none;
  const ExactTimes& given = exact != nullptr ? *exact : none;
  const auto c = stampFor(conversion, created, before != nullptr ? before->created : 0,
                          before != nullptr ? &before->stamps.created : nullptr, given.created);
  const auto m = stampFor(conversion, modified, before != nullptr ? before->modified : 0,
                          before != nullptr ? &before->stamps.modified : nullptr, given.modified);
  const auto a = stampFor(conversion, lastaccess, before != nullptr ? before->lastaccess : 0,
                          before != nullptr ? &before->stamps.accessed : nullptr, given.lastaccess);
  if (!c || !m || !a) {
    why = {platform::FsError::OutOfRange, 0};
    return false;
  }
  const platform::ItemTimes asked{*c, *m, *a};
  const auto written = [&](const platform::ItemTimes& times) {
    if (engine.fs.writeTimes(path, times)) return true;
    why = engine.fs.lastFailure();
    return false;
  };
  if (safe(asked.created) && safe(asked.modified) && safe(asked.accessed)) return written(asked);
  platform::ItemTimes former;
  if (before != nullptr) {
    former = before->stamps;
  } else if (!engine.fs.readTimes(path, former)) {
    why = engine.fs.lastFailure();
    return false;
  }
  if (!written(asked)) return false;
  platform::ItemTimes stored;
  if (!engine.fs.readTimes(path, stored)) {
    why = engine.fs.lastFailure();
    return false;
  }
  const bool creationStored = engine.fs.storesCreationTime(path);
  const auto lost = notStored(asked, stored, creationStored);
  if (!lost) return true;
  why = {platform::FsError::OutOfRange, 0};
  // A derived creation time follows the other times back; asking for the old one would fail.
  if (!creationStored) former.created = stored.created;
  const bool putBack = engine.fs.writeTimes(path, former);
  if (engine.options.OptErrDetails) {
    const DateTimeValue value = ConvertFromFileTime(conversion, platform::fileTimeFromStamp(*lost));
    const std::string shown = value != 0 ? formatDisplayDateTime(value) : "";
    const std::string text =
        putBack ? tr("The file system cannot store the date %s% of %n%; the former dates were put "
                     "back.")
                : tr("The file system cannot store the date %s% of %n%, and the former dates "
                     "could not be put back.");
    engine.run.log.AppendLog(
        ReplacePlaceholder(ReplacePlaceholder(text, "%s%", shown.empty() ? "?" : shown), "%n%",
                           platform::shownPath(path)));
  }
  return false;
}

platform::TimeStamp withSubMilliseconds(platform::TimeStamp stamp,
                                        const platform::TimeStamp& from) {
  constexpr std::uint32_t kNanosecondsPerMillisecond = 1'000'000;
  stamp.nanoseconds = stamp.nanoseconds - stamp.nanoseconds % kNanosecondsPerMillisecond +
                      from.nanoseconds % kNanosecondsPerMillisecond;
  return stamp;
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
  if (!saved.readOnly() || !engine.options.OptWriteProtected) return;
  if (engine.fs.writeAttributes(path, saved)) return;
  engine.countItemError(
      &RunCounters::FileAccessErrors, engine.run.counters, kErrFileAccess, path,
      tr("it could not be made read-only again") + ": " + FailureText(engine.fs.lastFailure()));
}

}  // namespace tavik::engine
