// The options summary of the status line: the letters of the checked option items, in groups
// separated by a blank.
#pragma once

#include <string>
#include <string_view>

namespace tavik::engine {

// The letters of `checked` (in any order) as kStatusLetterLayout orders and groups them, for
// example "H UE Q" for "EUQH"; empty when none is checked.
std::string OptionLetters(std::string_view checked);

// "Options: none" or "Options: " followed by the letters, in the current language.
std::string OptionsStatusText(std::string_view letters);

}  // namespace tavik::engine
