// What the Edit menu's commands decide without a window: the message for a run that ended
// with an unexpected error.
#pragma once

#include <string>
#include <string_view>

namespace tavik::ui {

// The message, in the current language, for a run that an error of the program itself
// stopped; `detail` is what the error says of itself, left out when empty.
std::string UnexpectedErrorText(std::string_view detail);

}  // namespace tavik::ui
