// Line breaks of message texts: catalogue keys break lines with LF alone, the program's texts
// with CR LF.
#pragma once

#include <string>
#include <string_view>

namespace tavik::i18n {

// `text` without its CR characters: the key under which it is looked up.
std::string WithoutCr(std::string_view text);
// `text` with a CR put before every LF that has none.
std::string WithCrLf(std::string_view text);

}  // namespace tavik::i18n
