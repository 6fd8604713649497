#include "engine/Placeholder.h"

namespace tavik::engine {

std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder,
                               std::string_view replacement) {
  if (placeholder.empty()) return std::string(text);
  std::string result;
  std::string_view rest = text;
  for (auto pos = rest.find(placeholder); pos != std::string_view::npos;
       pos = rest.find(placeholder)) {
    result.append(rest.substr(0, pos));
    result.append(replacement);
    rest.remove_prefix(pos + placeholder.size());
  }
  result.append(rest);
  return result;
}

}  // namespace tavik::engine
