#include "engine/IncreaseInput.h"

#include <algorithm>
#include <limits>

namespace tavik::engine {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();

// The value of a digit in `base`, or -1.
int digitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::int32_t clampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, kInt32Min, kInt32Max));
}

}  // namespace

std::int32_t ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A negative number may reach one further than a positive one.
  const std::int64_t limit = negative ? kInt32Max + 1 : kInt32Max;
  std::int64_t value = 0;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const int digit = digitValue(text[i], base);
    if (digit < 0 || value * base + digit > limit) break;
    value = value * base + digit;
    anyDigit = true;
  }
  if (anyDigit && i == text.size()) return static_cast<std::int32_t>(negative ? -value : value);
  return static_cast<std::int32_t>(std::min(value, kInt32Max));
}

IncreaseAmounts NormaliseIncrease(std::int32_t seconds, std::int32_t minutes, std::int32_t hours,
                                  std::int32_t days, std::int32_t years) {
  // C++ division truncates toward zero and the remainder keeps the dividend's sign, which is
  // the normalisation toward zero wanted here. 64 bits keep the carries exact.
  std::int64_t s = seconds;
  std::int64_t m = minutes + s / 60;
  s %= 60;
  std::int64_t h = hours + m / 60;
  m %= 60;
  const std::int64_t d = days + h / 24;
  h %= 24;
  return {clampToInt32(s), clampToInt32(m), clampToInt32(h), clampToInt32(d), years};
}

}  // namespace tavik::engine
