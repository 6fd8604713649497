#include "engine/CsvFormat.h"

namespace tavik::engine {
namespace {

bool isBlankOrControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The number in `part`: leading blanks skipped, digits up to the first other character.
int csvNumber(std::string_view part) {
  std::size_t i = 0;
  while (i < part.size() && part[i] == ' ') ++i;
  int value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
    value = value * 10 + (part[i] - '0');
  return value;
}

}  // namespace

std::string CsvHeader(const KindFlags& kinds) {
  std::string header = "\"file\"";
  for (DateKind kind : kAllDateKinds) {
    if (!isSet(kinds, kind)) continue;
    header += ",";
    appendQuoted(header, csvKey(kind));
  }
  return header + "\r\n";
}

std::string CsvRow(const MyDateFile& item, const KindFlags& kinds) {
  std::string row;
  appendQuoted(row, item.FileName);
  for (DateKind kind : kAllDateKinds) {
    if (!isSet(kinds, kind)) continue;
    const DateTimeValue value = item.dates[kind];
    row += ",";
    appendQuoted(row, isExifKind(kind) && value == 0 ? "" : formatCsvDateTime(value));
  }
  return row + "\r\n";
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < line.size() && isBlankOrControl(line[i])) ++i;
  };
  skipBlanks();
  while (i < line.size()) {
    std::string cell;
    if (line[i] == '"') {
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += line[i++];
      }
    } else {
      while (i < line.size() && line[i] != ',' && static_cast<unsigned char>(line[i]) > 32) {
        cell += line[i++];
      }
    }
    cells.push_back(std::move(cell));
    skipBlanks();
    if (i < line.size() && line[i] == ',') {
      if (i + 1 == line.size()) cells.emplace_back();
      ++i;
      skipBlanks();
    }
  }
  return cells;
}

std::optional<DateTimeValue> ParseCsvDate(std::string_view text) {
  auto part = [&](std::size_t from, std::size_t length) {
    return from < text.size() ? csvNumber(text.substr(from, length)) : 0;
  };
  return encodeDateTime(part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2));
}

}  // namespace tavik::engine
