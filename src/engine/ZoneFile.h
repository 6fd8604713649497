// Zone files in the Time Zone Information Format (TZif), versions 1 to 4, as the system's zone
// database holds them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/ZoneRules.h"

namespace tavik::engine {

// The rules a zone file holds; nullopt when `bytes` is no consistent zone file. Of a file of
// version 2 or later the 64-bit data block and the footer's TZ rule (for the instants after the
// last transition) are read, the version 1 block only skipped; a version 1 file gives its 32-bit
// block alone. Transitions counted on a time scale with leap seconds ("right/" zones) are moved
// to UTC. Counts are limited, so a hostile file can neither make it allocate much nor loop long;
// every read is bounds-checked; anything after the footer is ignored.
std::optional<ZoneRules> parseTzif(std::span<const std::uint8_t> bytes);

}  // namespace tavik::engine
