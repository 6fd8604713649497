// The date texts of the command line: which are dates, and what each changes.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/DateTextChange.h"

namespace tavik::engine {
namespace {

// The value as "dd.mm.yyyy hh:nn:ss.zzz", so that a lost millisecond shows.
std::string withMilliseconds(DateTimeValue value) {
  const auto t = decodeDateTime(value).value();
  std::string ms = std::to_string(t.millisecond);
  ms.insert(0, 3 - ms.size(), '0');
  return formatDisplayDateTime(value) + "." + ms;
}

TEST(DateText, ChangesTheFieldsItNames) {
  struct Case {
    const char* what;
    std::string_view text;
    const char* result;  // from 15.06.2021 10:20:30.250; nullptr for no date text
  };
  const Case cases[] = {
      {"time only", "235959", "15.06.2021 23:59:59.000"},
      {"date of a leap day keeps the time", "20240229", "29.02.2024 10:20:30.250"},
      {"date and time", "19991231235958", "31.12.1999 23:59:58.000"},
      {"other length is no date text", "1234", nullptr},
      {"month 13", "20231301", nullptr},
      {"29 February of a common year", "20230229", nullptr},
      {"24 o'clock", "240000", nullptr},
      {"a letter", "12a456", nullptr},
      {"year 0", "00000101", nullptr},
  };
  const DateTimeValue from = encodeDateTime(2021, 6, 15, 10, 20, 30, 250).value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto change = ParseDateText(c.text);
    ASSERT_EQ(change.has_value(), c.result != nullptr);
    if (change) {
      EXPECT_EQ(withMilliseconds(ApplyDateText(from, *change)), c.result);
    }
  }
}

TEST(DateText, OnlySixEightOrFourteenDigitsHaveTheFormOfADate) {
  for (const std::string_view text : {"240000", "20231301", "00000101", "19991231235958"}) {
    EXPECT_TRUE(IsDateTextForm(text)) << text;
  }
  for (const std::string_view text : {"", "abc", "2011", "201102031", "12a456", "2011-02-03"}) {
    EXPECT_FALSE(IsDateTextForm(text)) << text;
  }
}

}  // namespace
}  // namespace tavik::engine
