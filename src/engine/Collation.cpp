#include "engine/Collation.h"

#include <cwchar>
#include <cwctype>

namespace tavik::engine {

std::wstring widen(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::size_t need = 0;
    char32_t cp = b;
    char32_t minimum = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1, cp = b & 0x1Fu, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2, cp = b & 0x0Fu, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3, cp = b & 0x07u, minimum = 0x10000;
    }
    bool valid = b < 0x80 || (need > 0 && need < utf8.size() - i);
    for (std::size_t k = 1; valid && k <= need; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      valid = (c & 0xC0u) == 0x80u;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (valid && need > 0 && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (!valid) {
      out.push_back(static_cast<wchar_t>(0xDC80 + b));
      ++i;
      continue;
    }
    // A 16-bit wchar_t takes a character beyond the first plane as its surrogate pair, so
    // that two such characters never fold to the same unit.
    if (sizeof(wchar_t) == 2 && cp > 0xFFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FFu)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += need + 1;
  }
  return out;
}

std::string utf8Of(char32_t character) {
  std::string out;
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (character >> 12)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (character >> 18)));
    out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
  return out;
}

std::wstring foldCase(std::string_view utf8) {
  std::wstring w = widen(utf8);
  for (wchar_t& c : w) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return w;
}

std::wstring collationKey(std::string_view utf8) {
  std::wstring w = widen(utf8);
  for (wchar_t& c : w) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  const std::size_t n = std::wcsxfrm(nullptr, w.c_str(), 0);
  if (n == static_cast<std::size_t>(-1)) return w;
  std::wstring key(n, L'\0');
  std::wcsxfrm(key.data(), w.c_str(), n + 1);
  return key;
}

}  // namespace tavik::engine
