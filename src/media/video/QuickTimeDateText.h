// The date texts of video metadata: Apple's creation-date key ("2019-07-24T11:25:40+0300") and
// the creation day text ("2019", "2019-07-24", or a full date and time). A text is read together
// with its shape, so that a new instant can be written back in the same form and length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/dates/DateShift.h"
#include "platform/FileSystem.h"

namespace tavik::media {

// Which fields a text has.
enum class QuickTimeDateLayout {
  Year,      // "2019"
  Date,      // "2019-07-24"
  DateTime,  // "2019-07-24T11:25:40", with an optional fraction and zone
};

// How a date and time names its offset from UTC.
enum class QuickTimeZoneForm {
  None,     // no zone: a clock reading of unknown offset
  Utc,      // "Z"
  Compact,  // "+0300"
  Colon,    // "+03:00"
};

struct QuickTimeDateShape {
  QuickTimeDateLayout layout = QuickTimeDateLayout::DateTime;
  char separator = 'T';    // between date and time: 'T' or ' '
  int fractionDigits = 0;  // 0 .. 9 digits after the seconds' '.'
  QuickTimeZoneForm zone = QuickTimeZoneForm::None;

  friend bool operator==(const QuickTimeDateShape&, const QuickTimeDateShape&) = default;
};

// An instant with the offset from UTC (seconds east) it is shown in.
struct QuickTimeZonedTime {
  platform::TimeStamp instant;
  std::int32_t offsetSeconds = 0;

  friend bool operator==(const QuickTimeZonedTime&, const QuickTimeZonedTime&) = default;
};

struct QuickTimeDateValue {
  QuickTimeDateShape shape;
  // The text's clock reading as seconds since 1970-01-01 00:00 on that clock; missing fields
  // are the first month, day and moment.
  std::int64_t clockSeconds = 0;
  std::uint32_t nanoseconds = 0;
  std::int32_t offsetSeconds = 0;  // east of UTC; 0 for "Z" and for texts without zone

  // The instant the text names; nullopt for texts without a zone (their offset is unknown).
  std::optional<QuickTimeZonedTime> zonedTime() const;
};

// The value and shape of a date text. Accepted: "yyyy", "yyyy-mm-dd", and
// "yyyy-mm-ddThh:mm:ss" with 'T' or a space between date and time, an optional fraction of 1 to 9
// digits, and an optional zone "Z", "+hhmm" or "+hh:mm" ('-' for west). The date must exist and
// the time lie within a day. Nullopt for anything else, with nothing before or after.
std::optional<QuickTimeDateValue> parseQuickTimeDate(std::string_view text);

// `time` written in `shape`, on the clock of its offset: the fraction is cut to the shape's
// digits, a "Z" shape shows UTC whatever the offset. The result has the length of every text of
// that shape. Nullopt when the year shown lies outside 0000 .. 9999.
std::optional<std::string> formatQuickTimeDate(const QuickTimeDateShape& shape,
                                               const QuickTimeZonedTime& time);

// The text of `value` moved by `shift` (DateShift.h), in its shape: a date and time on its own
// clock, its zone unchanged; a date or a year as the shift's date moved. Nullopt when the year
// shown lies outside 0000 .. 9999.
std::optional<std::string> shiftQuickTimeDate(const QuickTimeDateValue& value,
                                              const DateShift& shift);

}  // namespace tavik::media
