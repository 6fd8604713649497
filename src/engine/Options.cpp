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
  KindFlags flags{};
  for (const KindOptions& k : kKindOptions)
    flags[static_cast<std::size_t>(index(k.kind))] = this->*k.source;
  return flags;
}

std::optional<DateKind> OptionSet::SourceKind(ItemKind item) const {
  if (OptSource_EachTarget || HasItemSource()) return std::nullopt;
  const KindFlags flags = SourceFlags();
  for (DateKind kind : kAllDateKinds) {
    if (item == ItemKind::Directory && isExifKind(kind)) break;
    if (isSet(flags, kind)) return kind;
  }
  return std::nullopt;
}

KindFlags OptionSet::TargetSet() const {
  KindFlags flags{};
  for (const KindOptions& k : kKindOptions)
    flags[static_cast<std::size_t>(index(k.kind))] = this->*k.target;
  return flags;
}

void OptionSet::SetTargets(const KindFlags& targets) {
  for (const KindOptions& k : kKindOptions) this->*k.target = isSet(targets, k.kind);
}

bool OptionSet::exifInvolved() const {
  for (const KindOptions& k : kKindOptions) {
    if (isExifKind(k.kind) && (this->*k.source || this->*k.target)) return true;
  }
  return false;
}

bool OptionSet::exifTargeted() const {
  for (const KindOptions& k : kKindOptions) {
    if (isExifKind(k.kind) && this->*k.target) return true;
  }
  return false;
}

ItemSource OptionSet::ItemSourceOf() const {
  if (OptSource_EachTarget) return ItemSource::None;
  for (const ItemSourceOption& option : kItemSourceOptions) {
    if (this->*option.flag) return option.source;
  }
  return ItemSource::None;
}

void OptionSet::SelectItemSource(ItemSource source) {
  for (const KindOptions& k : kKindOptions) this->*k.source = false;
  OptSource_EachTarget = false;
  for (const ItemSourceOption& option : kItemSourceOptions) {
    this->*option.flag = option.source == source;
  }
  OptTarget_Source = false;
  OptOriginalTime = true;
}

void OptionSet::targetTheSource() {
  if (OptSource_EachTarget || HasItemSource() || OptTarget_Source) return;
  OptTarget_Source = true;
  SetTargets(SourceFlags());
}

}  // namespace tavik::engine
