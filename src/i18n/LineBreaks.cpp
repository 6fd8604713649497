#include "i18n/LineBreaks.h"

#include <algorithm>

namespace tavik::i18n {

std::string WithoutCr(std::string_view text) {
  std::string result(text);
  std::erase(result, '\r');
  return result;
}

std::string WithCrLf(std::string_view text) {
  std::string result;
  result.reserve(text.size() +
                 static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  char previous = '\0';
  for (char c : text) {
    if (c == '\n' && previous != '\r') result += '\r';
    result += c;
    previous = c;
  }
  return result;
}

}  // namespace tavik::i18n
