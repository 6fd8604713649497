// The caption of the increase-time item, which shows the per-item increase.
#pragma once

#include <string>

#include "engine/Options.h"

namespace tavik::engine {

// "0a 1d 0h 0m 30s": years, days, hours, minutes and seconds, each with its unit letter.
std::string IncreaseTimeText(const IncreaseAmounts& amounts);

// "- increase timestamp per file (disabled)..." when every amount is 0, else
// "- increase timestamp (0a 1d 0h 0m 30s per file)...", in the current language.
std::string IncreaseTimeCaption(const IncreaseAmounts& amounts);

}  // namespace tavik::engine
