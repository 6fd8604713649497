// The CSV date file: header of quoted keys, one row per item, dates as "yyyymmddhhnnss", every
// line ending with CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ItemDates.h"

namespace tavik::engine {

// "file" followed by the key of each set kind, quoted, comma-separated, with CR LF.
std::string CsvHeader(const KindFlags& kinds);

// The quoted path and a cell per set kind: the file-system dates always, an EXIF date when it
// is not 0 (else ""). A double quote inside the path is doubled, so reading gives it back.
std::string CsvRow(const MyDateFile& item, const KindFlags& kinds);

// Cuts a line into cells by the reading rules: quoted cells with doubled quotes inside, or runs
// up to a comma or a character of code 32 or below.
std::vector<std::string> SplitCsvLine(std::string_view line);

// The date of a 14-digit "yyyymmddhhnnss" cell; each part read as a decimal number (leading
// blanks skipped, up to the first non-digit; a part without digits is 0). Nullopt when the
// parts make no valid date and time.
std::optional<DateTimeValue> ParseCsvDate(std::string_view text);

}  // namespace tavik::engine
