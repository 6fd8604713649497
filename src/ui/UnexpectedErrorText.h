// The message for a batch run of the Edit menu that an unexpected error ended.
#pragma once

#include <string>
#include <string_view>

namespace tavik::ui {

// The message, in the current language, for a run that an error of the program itself
// stopped; `detail` is what the error says of itself, left out when empty.
std::string UnexpectedErrorText(std::string_view detail);

}  // namespace tavik::ui
