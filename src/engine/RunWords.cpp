#include "engine/RunWords.h"

#include <array>
#include <utility>

#include "engine/Placeholder.h"
#include "i18n/Tr.h"

namespace tavik::engine {
namespace {

using i18n::tr;
using i18n::trNoop;

std::string itemSourceWords(ItemSource source) {
  switch (source) {
    case ItemSource::FileName:
      return tr("the date in the file name");
    case ItemSource::Takeout:
      return tr("the photo export's sidecar files");
    case ItemSource::XmpSidecar:
      return tr("the XMP sidecar files");
    case ItemSource::Gps:
      return tr("GPS time (UTC)");
    case ItemSource::Earliest:
      return tr("the earliest date of each file");
    case ItemSource::None:
      break;
  }
  return {};
}

void join(std::string& list, const std::string& entry) {
  if (!list.empty()) list += ", ";
  list += entry;
}

// "+1 h", "+2 d 30 s", "-1 d": the amounts that are not 0, largest unit first, each with its
// sign.
std::string increaseWords(const IncreaseAmounts& amounts) {
  const std::array<std::pair<std::int32_t, const char*>, 5> parts = {{{amounts.Years, "a"},
                                                                      {amounts.Days, "d"},
                                                                      {amounts.Hours, "h"},
                                                                      {amounts.Minutes, "m"},
                                                                      {amounts.Seconds, "s"}}};
  std::string text;
  for (const auto& [amount, unit] : parts) {
    if (amount == 0) continue;
    if (!text.empty()) text += ' ';
    if (amount > 0) text += '+';
    text += std::to_string(amount) + " " + unit;
  }
  return text;
}

}  // namespace

std::string DateKindName(DateKind kind) {
  return tr(kDateKindNames[static_cast<std::size_t>(index(kind))]);
}

std::string SourceWords(const OptionSet& options) {
  if (options.HasItemSource()) return itemSourceWords(options.ItemSourceOf());
  if (options.OptSource_EachTarget) return tr("each target's own date");
  const auto kind = options.SourceKind(ItemKind::File);
  return kind ? DateKindName(*kind) : tr("none");
}

std::string TargetWords(const OptionSet& options) {
  std::string list;
  const KindFlags targets = options.TargetSet();
  for (DateKind kind : kAllDateKinds) {
    if (isSet(targets, kind)) join(list, DateKindName(kind));
  }
  if (options.OptTarget_XmpSidecar) join(list, tr("XMP sidecar"));
  return list.empty() ? tr("none") : list;
}

std::string DateRuleWords(bool ownDate, const IncreaseAmounts& increase) {
  std::string words;
  if (ownDate) join(words, tr("each file's own date"));
  if (increase.any()) {
    join(words, ReplacePlaceholder(tr("%amount% per file"), "%amount%", increaseWords(increase)));
  }
  return words;
}

}  // namespace tavik::engine
