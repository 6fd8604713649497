// Reading the ISO-like date texts of video metadata and XMP from their start, one field at a
// time, and writing their fixed-width numbers back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik::media {

class DateTextCursor {
 public:
  explicit DateTextCursor(std::string_view text) : m_text(text) {}

  // The value of exactly `count` decimal digits; nullopt when fewer follow.
  std::optional<int> number(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (atEnd() || !isDigit(m_text[m_at])) return std::nullopt;
      value = value * 10 + (m_text[m_at++] - '0');
    }
    return value;
  }
  // The digits that follow, up to one more than `limit`, with their value in `value`.
  int digitRun(int limit, std::uint32_t& value) {
    int count = 0;
    value = 0;
    while (!atEnd() && isDigit(m_text[m_at]) && count <= limit) {
      value = value * 10 + static_cast<std::uint32_t>(m_text[m_at++] - '0');
      ++count;
    }
    return count;
  }
  bool take(char c) {
    if (atEnd() || m_text[m_at] != c) return false;
    ++m_at;
    return true;
  }
  char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
  bool atEnd() const { return m_at == m_text.size(); }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view m_text;
  std::size_t m_at = 0;
};

// A zone offset as the text gives it.
struct ZoneOffsetText {
  std::int32_t seconds = 0;  // east of UTC
  bool colon = false;        // "+hh:mm" rather than "+hhmm"
};

// Reads "+hhmm" or "+hh:mm" ('-' for west), hours 00 .. 23 and minutes 00 .. 59; nullopt for
// anything else.
inline std::optional<ZoneOffsetText> readZoneOffset(DateTextCursor& cursor) {
  int sign = 0;
  if (cursor.take('+')) {
    sign = 1;
  } else if (cursor.take('-')) {
    sign = -1;
  } else {
    return std::nullopt;
  }
  const auto hours = cursor.number(2);
  const bool colon = cursor.take(':');
  const auto minutes = cursor.number(2);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return ZoneOffsetText{sign * (*hours * 3600 + *minutes * 60), colon};
}

// Appends the last `width` decimal digits of `value` (not negative), with leading zeros.
inline void appendDigits(std::string& out, std::int64_t value, int width) {
  std::string digits(static_cast<std::size_t>(width), '0');
  for (int i = width - 1; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out += digits;
}

}  // namespace tavik::media
