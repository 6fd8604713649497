// The message for a batch run that an unexpected error of the program ended.
#pragma once

#include <string>
#include <string_view>

namespace tavik::engine {

// The message, in the current language, for a run that an error of the program itself
// stopped; `detail` is what the error says of itself, left out when empty.
std::string UnexpectedErrorText(std::string_view detail);

}  // namespace tavik::engine
