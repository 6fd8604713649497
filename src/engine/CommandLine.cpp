#include "engine/CommandLine.h"

#include <algorithm>

#include "engine/DateTextChange.h"
#include "engine/Placeholder.h"

namespace tavik::engine {
namespace {

std::string asciiLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  const std::size_t n = arguments.size();
  if (n == 0) return line;
  const std::string& first = arguments[0];
  const std::string lower = asciiLower(first);
  if (first == "/?") {
    line.action = CommandLine::Action::ShowSyntax;
  } else if (first == "--help") {
    line.action = CommandLine::Action::PrintHelp;
  } else if (lower == "/sm") {
    if (n >= 3 && IsDateTextForm(arguments[1]) && !arguments[2].empty()) {
      line.action = CommandLine::Action::SetDate;
      line.dateText = arguments[1];
      line.path = arguments[2];
    } else {
      line.action = CommandLine::Action::UsageError;
    }
  } else if (lower == "/settings") {
    if (n >= 2) {
      line.action = CommandLine::Action::LoadSettings;
      line.settingsFile = arguments[1];
      if (n >= 3) line.path = arguments[2];
    }
  } else if (!first.empty()) {
    line.action = CommandLine::Action::OpenPath;
    line.path = first;
  }
  return line;
}

std::string SyntaxMessage(std::string_view programName) {
  static constexpr std::string_view kSyntax =
      "Syntax:\n"
      "\n"
      "\"%program% <filename>\" opens a file or directory for editing\n"
      "\n"
      "\"%program% /settings <settingsfilename> <filename>\" or\n"
      "\"%program% /settings <settingsfilename>\" starts Tavik with settings file\n"
      "\n"
      "\"%program% /sm <yyyymmdd> <filename>\" or\n"
      "\"%program% /sm <hhmmss> <filename>\" or\n"
      "\"%program% /sm <yyyymmddhhmmss> <filename>\" sets \"last modified\" date";
  return ReplacePlaceholder(kSyntax, "%program%", programName);
}

}  // namespace tavik::engine
