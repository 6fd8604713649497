// The process-wide processing options, the date kinds and the per-item increase.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ItemKind.h"

namespace tavik::engine {

// The six dates of an item, in their fixed order. Every per-kind flag and value set stands in
// this order.
enum class DateKind : int { Created, Modified, LastAccess, ExifDt, ExifDto, ExifDtd };

inline constexpr int kDateKindCount = 6;
inline constexpr std::array<DateKind, kDateKindCount> kAllDateKinds = {
    DateKind::Created, DateKind::Modified, DateKind::LastAccess,
    DateKind::ExifDt,  DateKind::ExifDto,  DateKind::ExifDtd};

constexpr int index(DateKind kind) { return static_cast<int>(kind); }
constexpr bool isExifKind(DateKind kind) { return index(kind) >= index(DateKind::ExifDt); }

// The CSV key of a kind: "created", "modified", "lastaccess", "exifdt", "exifdto", "exifdtd".
std::string_view csvKey(DateKind kind);

// One flag per date kind.
using KindFlags = std::array<bool, kDateKindCount>;

constexpr bool isSet(const KindFlags& flags, DateKind kind) {
  return flags[static_cast<std::size_t>(index(kind))];
}

struct IncreaseAmounts {
  std::int32_t Seconds = 0;
  std::int32_t Minutes = 0;
  std::int32_t Hours = 0;
  std::int32_t Days = 0;
  std::int32_t Years = 0;

  bool any() const { return Seconds != 0 || Minutes != 0 || Hours != 0 || Days != 0 || Years != 0; }
  friend bool operator==(const IncreaseAmounts&, const IncreaseAmounts&) = default;
};

// Enough files ahead to keep a disk's or a share's queue busy; on a warm cache the reads cost
// a second core a little and the run nothing.
inline constexpr std::int32_t kDefaultReadAhead = 16;
// The most files read ahead: each thread holds one file's head.
inline constexpr std::int32_t kMaxReadAhead = 64;

inline constexpr std::string_view kFileTimeToLocalFileTime = "FileTimeToLocalFileTime";
inline constexpr std::string_view kSystemTimeToTzSpecificLocalTime =
    "SystemTimeToTzSpecificLocalTime";

// A source that gives each item a date of its own from outside its six kinds: a source only,
// never a target. None when a kind, or each target's own date, is the source.
enum class ItemSource { None, FileName, Takeout, XmpSidecar, Gps, Earliest };

// The algorithm this system converts with when the user leaves the choice to it.
std::string_view DefaultConversion();

// Field names are the option names, which are also the settings keys; the option table
// (OptionTable.h) names the menu item of each.
class OptionSet {
 public:
  bool OptTime = true;
  bool OptDate = true;
  bool OptSource_Created = false;
  bool OptSource_Modified = true;
  bool OptSource_Access = false;
  bool OptSource_EXIF_DateTime = false;
  bool OptSource_EXIF_DateTimeOriginal = false;
  bool OptSource_EXIF_DateTimeDigitized = false;
  // The date written in each item's name; a source only, never a target.
  bool OptSource_FileName = false;
  // The pattern the name's date is read by (NameDate.h); empty for the built-in name rule.
  std::string OptNamePattern;
  // A name without a date takes the calendar date of its folder's name (NameDate.h).
  bool OptNameFromFolder = false;
  // The capture instant in each item's photo-export sidecar (TakeoutSource.h).
  bool OptSource_Takeout = false;
  // The date in each item's XMP sidecar file (XmpSidecarSource.h).
  bool OptSource_XmpSidecar = false;
  // The instant of each photo's GPS date and time stamps, which are UTC.
  bool OptSource_Gps = false;
  // The earliest of each item's created, modified and EXIF dates.
  bool OptSource_Earliest = false;
  bool OptSource_EachTarget = false;
  bool OptTarget_Source = true;
  bool OptTarget_Created = false;
  bool OptTarget_Modified = false;
  bool OptTarget_Access = false;
  bool OptTarget_EXIF_DateTime = false;
  bool OptTarget_EXIF_DateTimeOriginal = false;
  bool OptTarget_EXIF_DateTimeDigitized = false;
  // Each file's XMP sidecar takes the new date too (XmpSidecarTarget.h), beside the target kinds
  // or alone; the file itself is then left as it is.
  bool OptTarget_XmpSidecar = false;
  bool OptHidden = true;
  bool OptSystem = false;
  bool OptWriteProtected = false;
  bool OptUndo = true;
  bool OptErrDetails = true;
  bool OptLogDetails = false;
  bool OptSetDirCreateTime = false;
  bool OptToolsSetDirTime = false;
  bool OptFilesFirst = false;
  bool OptBreadthFirst = false;
  bool OptOriginalTime = false;
  std::int32_t OptIncreaseTimeS = 0;
  std::int32_t OptIncreaseTimeM = 0;
  std::int32_t OptIncreaseTimeH = 0;
  std::int32_t OptIncreaseTimeD = 0;
  std::int32_t OptIncreaseTimeA = 0;
  bool OptMainTime2 = false;
  bool OptLatestSubdir = false;
  // An EXIF date whose OffsetTime tag is present names an instant in that offset.
  bool OptExifOffsets = true;
  // An EXIF target a JPEG file lacks is added (the file is written anew) instead of failing.
  bool OptAddMissing = false;
  // A video's header times are read and written as local wall time, not as UTC, as some cameras
  // write them; a date key that names its zone still decides.
  bool OptVideoLocalTime = false;
  // The zone of a photo's clock readings where the photo names no offset: a zone name
  // ("Europe/Berlin") or an offset ("+09:00"); empty for the computer's own.
  std::string OptZone;
  // The halves of a Live Photo (a still and its clip) are taken up together: a change made to
  // one is made to the other. With OptPairsFromStill, a run that sets dates gives the clip the
  // still's date rather than one of its own.
  bool OptPairs = false;
  bool OptPairsFromStill = false;
  // The windows show what a batch command that writes would change, and wait for the user's
  // word, before it runs.
  bool OptPreview = true;
  // The camera maker and model whose files a run that reads EXIF data keeps to (CameraFilter.h):
  // the files of others are passed over. Empty for any. Given for a run, never kept in settings.
  std::string OptOnlyMake;
  std::string OptOnlyModel;
  // How many files ahead of the run their first bytes are read; 0 reads nothing ahead.
  std::int32_t OptReadAhead = kDefaultReadAhead;
  std::string OptLanguage = "default";

  OptionSet();

  // The conversion setting: "default", "FileTimeToLocalFileTime" or
  // "SystemTimeToTzSpecificLocalTime". Assigning it refreshes ActiveConversion.
  const std::string& OptFtConversion() const { return m_ftConversion; }
  void SetFtConversion(std::string setting);
  // The algorithm the conversions use.
  const std::string& ActiveConversion() const { return m_activeConversion; }

  IncreaseAmounts GetIncreaseAmounts() const;
  void SetIncreaseAmounts(std::int32_t seconds, std::int32_t minutes, std::int32_t hours,
                          std::int32_t days, std::int32_t years);

  // The first kind whose source flag is set; for a directory only the file-system kinds count.
  // None with OptSource_EachTarget, with an item source or no flag set.
  std::optional<DateKind> SourceKind(ItemKind item) const;
  // The item source whose flag is set (the first in ItemSource order), None with
  // OptSource_EachTarget.
  ItemSource ItemSourceOf() const;
  bool HasItemSource() const { return ItemSourceOf() != ItemSource::None; }
  // The source is the date in each item's name.
  bool NameSource() const { return ItemSourceOf() == ItemSource::FileName; }
  // Each item takes its own source date rather than the running date: OptOriginalTime, which
  // an item source always implies.
  bool EachItemOwnDate() const { return OptOriginalTime || HasItemSource(); }
  // Makes `source` the source: no kind is the source any more, no target follows the source (an
  // item source is no date that can be written; the targets stay as they are) and each item
  // takes its own date.
  void SelectItemSource(ItemSource source);
  KindFlags SourceFlags() const;
  KindFlags TargetSet() const;
  void SetTargets(const KindFlags& targets);

  bool exifInvolved() const;  // an EXIF kind is a source or a target
  bool exifTargeted() const;  // an EXIF kind is a target

  // Makes the targets the source kind (OptTarget_Source with each target flag equal to the
  // source flag of its kind), unless OptTarget_Source is already set or the source is each
  // target date or the file name.
  void targetTheSource();

 private:
  std::string m_ftConversion = "default";
  std::string m_activeConversion;
};

// The option flags of each date kind, in DateKind order: its source flag and its target flag.
// Every step from a kind to its option (and from an option to its menu item, through the option
// table) goes through this table.
struct KindOptions {
  DateKind kind;
  bool OptionSet::*source;
  bool OptionSet::*target;
};

inline constexpr std::array<KindOptions, kDateKindCount> kKindOptions = {{
    {DateKind::Created, &OptionSet::OptSource_Created, &OptionSet::OptTarget_Created},
    {DateKind::Modified, &OptionSet::OptSource_Modified, &OptionSet::OptTarget_Modified},
    {DateKind::LastAccess, &OptionSet::OptSource_Access, &OptionSet::OptTarget_Access},
    {DateKind::ExifDt, &OptionSet::OptSource_EXIF_DateTime, &OptionSet::OptTarget_EXIF_DateTime},
    {DateKind::ExifDto, &OptionSet::OptSource_EXIF_DateTimeOriginal,
     &OptionSet::OptTarget_EXIF_DateTimeOriginal},
    {DateKind::ExifDtd, &OptionSet::OptSource_EXIF_DateTimeDigitized,
     &OptionSet::OptTarget_EXIF_DateTimeDigitized},
}};

// The option flag of each item source but None, in ItemSource order.
struct ItemSourceOption {
  ItemSource source;
  bool OptionSet::*flag;
};

inline constexpr std::array<ItemSourceOption, 5> kItemSourceOptions = {{
    {ItemSource::FileName, &OptionSet::OptSource_FileName},
    {ItemSource::Takeout, &OptionSet::OptSource_Takeout},
    {ItemSource::XmpSidecar, &OptionSet::OptSource_XmpSidecar},
    {ItemSource::Gps, &OptionSet::OptSource_Gps},
    {ItemSource::Earliest, &OptionSet::OptSource_Earliest},
}};

constexpr const KindOptions& optionsOf(DateKind kind) {
  return kKindOptions[static_cast<std::size_t>(index(kind))];
}

static_assert(
    [] {
      for (std::size_t i = 0; i < kKindOptions.size(); ++i) {
        if (kKindOptions[i].kind != kAllDateKinds[i]) return false;
      }
      return true;
    }(),
    "the rows stand in DateKind order");

}  // namespace tavik::engine
