// The program's heap figure as the status line and the progress window show it.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavik::ui {

// Below 10 MiB the bytes in KiB with one decimal and " kB", from there on in MiB with two
// decimals and " MB"; thousands grouped with `groupSeparator` (none when empty).
std::string FormatMemoryUsage(std::uint64_t bytes, std::string_view groupSeparator,
                              std::string_view decimalPoint);

// The heap in use now, with the separators of the user's locale.
QString FormatMemoryUsage();

}  // namespace tavik::ui
