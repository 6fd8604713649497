#include "engine/IncreaseCaption.h"

#include "engine/Placeholder.h"
#include "i18n/Tr.h"

namespace tavik::engine {

std::string IncreaseTimeText(const IncreaseAmounts& a) {
  return std::to_string(a.Years) + "a " + std::to_string(a.Days) + "d " + std::to_string(a.Hours) +
         "h " + std::to_string(a.Minutes) + "m " + std::to_string(a.Seconds) + "s";
}

std::string IncreaseTimeCaption(const IncreaseAmounts& amounts) {
  if (!amounts.any()) return i18n::tr("- increase timestamp per file (disabled)") + "...";
  return ReplacePlaceholder(i18n::tr("- increase timestamp (%time% per file)"), "%time%",
                            IncreaseTimeText(amounts)) +
         "...";
}

}  // namespace tavik::engine
