#pragma once

#include <string>
#include <string_view>

namespace tavik::engine {

// Replaces every occurrence of `placeholder` in `text`, left to right; a replacement is never
// searched again, so one that contains the placeholder comes out unchanged.
std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder,
                               std::string_view replacement);

}  // namespace tavik::engine
