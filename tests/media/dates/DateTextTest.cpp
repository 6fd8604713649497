// The EXIF date texts of values on both sides of 1899-12-30, where values turn negative.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DateTimeValue.h"
#include "media/dates/DateText.h"

namespace tavik::media {
namespace {

std::string textOf(double value) {
  const auto text = formatDateText(value);
  return text ? std::string(text->begin(), text->end()) : "none";
}

double valueOf(const std::string& text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return dateTextValue(bytes);
}

TEST(DateText, ValuesAndTextsAgreeOnBothSidesOf1899) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    const char* text;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, "0001:01:01 00:00:00"},
      {1, 1, 1, 2, 30, 0, 0, "0001:01:01 02:30:00"},
      {1850, 1, 1, 14, 33, 39, 0, "1850:01:01 14:33:39"},
      {1899, 12, 29, 0, 0, 0, 0, "1899:12:29 00:00:00"},
      {1899, 12, 29, 23, 59, 59, 999, "1899:12:29 23:59:59"},
      {1899, 12, 30, 2, 30, 0, 0, "1899:12:30 02:30:00"},
      {1899, 12, 31, 23, 59, 59, 999, "1899:12:31 23:59:59"},
      {9999, 12, 31, 23, 59, 59, 999, "9999:12:31 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double value = *engine::encodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(textOf(value), c.text);
    const double whole = *engine::encodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(engine::valueToMilliseconds(valueOf(c.text)), engine::valueToMilliseconds(whole));
  }
}

TEST(DateText, ATimeThatRoundsToMidnightBelongsToTheNextDay) {
  const double beforeOneDay = *engine::encodeDateTime(1899, 12, 28) - 86'399'999.6 / 86'400'000.0;
  EXPECT_EQ(textOf(beforeOneDay), "1899:12:29 00:00:00");
  const double beforeTheBoundary = -1 - 86'399'999.6 / 86'400'000.0;
  EXPECT_EQ(textOf(beforeTheBoundary), "1899:12:30 00:00:00");
}

}  // namespace
}  // namespace tavik::media
