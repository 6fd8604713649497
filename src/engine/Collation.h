// Comparing names and paths by the user's locale: with letter case folded, and in the order of
// the user's collation.
#pragma once

#include <string>
#include <string_view>

namespace tavik::engine {

// The UTF-8 text as wide characters; a byte that is not valid UTF-8 keeps its own code
// (0xDC80 + byte), and a 16-bit wchar_t takes a character beyond the first plane as its
// surrogate pair, so distinct names stay distinct.
std::wstring widen(std::string_view utf8);
// The UTF-8 bytes of one character.
std::string utf8Of(char32_t character);

// Upper-cased by the user's locale, for comparisons that ignore letter case.
std::wstring foldCase(std::string_view utf8);

// A key whose plain comparison orders texts by the user's collation, letter case ignored.
std::wstring collationKey(std::string_view utf8);

}  // namespace tavik::engine
