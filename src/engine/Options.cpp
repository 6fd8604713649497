#include "engine/Options.h"

namespace tavik::engine {

std::string_view csvKey(DateKind kind) {
  static constexpr std::array<std::string_view, kDateKindCount> kKeys = {
      "created", "modified", "lastaccess", "exifdt", "exifdto", "exifdtd"};
  return kKeys[static_cast<std::size_t>(index(kind))];
}

std::string_view DefaultConversion() {
  // Converting by the zone's rules at the instant is what every supported system does.
  return kSystemTimeToTzSpecificLocalTime;
}

OptionSet::OptionSet() : m_activeConversion(DefaultConversion()) {
  // The targets follow the source while OptTarget_Source is set: {modified} by default.
  SetTargets(SourceFlags());
}

void OptionSet::SetFtConversion(std::string setting) {
  m_ftConversion = std::move(setting);
  m_activeConversion =
      m_ftConversion == "default" ? std::string(DefaultConversion()) : m_ftConversion;
}

IncreaseAmounts OptionSet::GetIncreaseAmounts() const {
  return IncreaseAmounts{OptIncreaseTimeS, OptIncreaseTimeM, OptIncreaseTimeH, OptIncreaseTimeD,
                         OptIncreaseTimeA};
}

void OptionSet::SetIncreaseAmounts(std::int32_t seconds, std::int32_t minutes, std::int32_t hours,
                                   std::int32_t days, std::int32_t years) {
  OptIncreaseTimeS = seconds;
  OptIncreaseTimeM = minutes;
  OptIncreaseTimeH = hours;
  OptIncreaseTimeD = days;
  OptIncreaseTimeA = years;
}

KindFlags OptionSet::SourceFlags() const {
  return {OptSource_Created,
          OptSource_Modified,
          OptSource_Access,
          OptSource_EXIF_DateTime,
          OptSource_EXIF_DateTimeOriginal,
          OptSource_EXIF_DateTimeDigitized};
}

std::optional<DateKind> OptionSet::SourceKind(bool isDir) const {
  if (OptSource_EachTarget || NameSource()) return std::nullopt;
  const KindFlags flags = SourceFlags();
  for (DateKind kind : kAllDateKinds) {
    if (isDir && isExifKind(kind)) break;
    if (isSet(flags, kind)) return kind;
  }
  return std::nullopt;
}

KindFlags OptionSet::TargetSet() const {
  return {OptTarget_Created,
          OptTarget_Modified,
          OptTarget_Access,
          OptTarget_EXIF_DateTime,
          OptTarget_EXIF_DateTimeOriginal,
          OptTarget_EXIF_DateTimeDigitized};
}

void OptionSet::SetTargets(const KindFlags& targets) {
  OptTarget_Created = targets[0];
  OptTarget_Modified = targets[1];
  OptTarget_Access = targets[2];
  OptTarget_EXIF_DateTime = targets[3];
  OptTarget_EXIF_DateTimeOriginal = targets[4];
  OptTarget_EXIF_DateTimeDigitized = targets[5];
}

bool OptionSet::exifInvolved() const {
  return OptSource_EXIF_DateTime || OptSource_EXIF_DateTimeOriginal ||
         OptSource_EXIF_DateTimeDigitized || OptTarget_EXIF_DateTime ||
         OptTarget_EXIF_DateTimeOriginal || OptTarget_EXIF_DateTimeDigitized;
}

void OptionSet::SelectNameSource() {
  OptSource_Created = false;
  OptSource_Modified = false;
  OptSource_Access = false;
  OptSource_EXIF_DateTime = false;
  OptSource_EXIF_DateTimeOriginal = false;
  OptSource_EXIF_DateTimeDigitized = false;
  OptSource_EachTarget = false;
  OptSource_FileName = true;
  OptTarget_Source = false;
  OptOriginalTime = true;
}

void OptionSet::targetTheSource() {
  if (OptSource_EachTarget || NameSource() || OptTarget_Source) return;
  OptTarget_Source = true;
  SetTargets(SourceFlags());
}

}  // namespace tavik::engine
