/*
 * Formats a byte count as the status text for memory. Below 10 MiB it shows kilobytes with one
 * decimal, from there on megabytes with two. formatFixed does the rounding, thousands grouping and
 * zero padding in integer arithmetic. The QString overload reads the heap figure and the user's
 * locale separators and passes them to the string overload.
 */
#include "ui/MemoryUsage.h"

#include <QLocale>

#include "platform/HeapUsage.h"

namespace tavik::ui {
namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr std::uint64_t kMiB = kKiB * kKiB;
// 10 MiB and above switches to the MB form, so kB figures stay below 10,240.0.
constexpr std::uint64_t kMegabyteFrom = 10 * kMiB;

// `value` / `unit` rounded half up to `decimals` places, digits grouped by three.
std::string formatFixed(std::uint64_t value, std::uint64_t unit, int decimals,
                        std::string_view groupSeparator, std::string_view decimalPoint) {
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Integer arithmetic keeps the rounding exact for every byte count.
  std::uint64_t whole = value / unit;
  // Rounds the remainder half up. For 1536 bytes in KiB with one decimal: (512 × 10 × 2 + 1024) /
  // 2048 = 5, giving 1.5.
  std::uint64_t fraction = ((value % unit) * scale * 2 + unit) / (unit * 2);
  // A remainder that rounds to a full unit carries into the whole part. For example, 2047 bytes
  // gives fraction 10, which becomes 2.0 rather than 1.10.
  if (fraction == scale) {
    ++whole;
    fraction = 0;
  }

  const std::string digits = std::to_string(whole);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before every digit that starts a group of three counted from the right. For
    // example, 1234567 becomes 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += groupSeparator;
    text += digits[i];
  }
  std::string fractionDigits = std::to_string(fraction);
  // Leading zeros restore the fraction's width, so 5 hundredths prints as 05.
  fractionDigits.insert(0, static_cast<std::size_t>(decimals) - fractionDigits.size(), '0');
  text += decimalPoint;
  text += fractionDigits;
  return text;
}

}  // namespace

std::string FormatMemoryUsage(std::uint64_t bytes, std::string_view groupSeparator,
                              std::string_view decimalPoint) {
  if (bytes < kMegabyteFrom) {
    return formatFixed(bytes, kKiB, 1, groupSeparator, decimalPoint) + " kB";
  }
  return formatFixed(bytes, kMiB, 2, groupSeparator, decimalPoint) + " MB";
}

QString FormatMemoryUsage() {
  const QLocale locale;
  // A locale that omits group separators gets an empty one, which formatFixed inserts as nothing.
  const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
  const std::string group = grouped ? locale.groupSeparator().toStdString() : std::string();
  return QString::fromStdString(
      FormatMemoryUsage(platform::heapBytesInUse(), group, locale.decimalPoint().toStdString()));
}

}  // namespace tavik::ui
