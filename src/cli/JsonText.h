// Texts for JSON output.
#pragma once

#include <string>
#include <string_view>

namespace tavik::cli {

// `text` as a quoted JSON string. Paths and tag values are bytes, not always UTF-8: a byte that
// is not part of a valid UTF-8 character becomes U+FFFD, so the output is always valid JSON.
std::string jsonString(std::string_view text);

// False when some byte of `text` is not part of a valid UTF-8 character.
bool isUtf8(std::string_view text);

// The bytes of `text` as lower-case hexadecimal digits, two per byte.
std::string hexBytes(std::string_view text);

}  // namespace tavik::cli
