// The program's command line: which form the arguments take, and the syntax message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CommandLine.h"

namespace tavik::engine {
namespace {

// Each case is parsed in turn. `first` is checked against dateText only for SetDate and against
// settingsFile only for LoadSettings, while path is checked in every case.
TEST(ParseCommandLine, TellsTheFormsApart) {
  using Action = CommandLine::Action;
  using Args = std::vector<std::string>;
  struct Case {
    const char* what;
    Args arguments;
    Action action;
    std::string first;  // date text or settings file
    std::string path;
  };
  // The date forms: /sm in any case, a trailing extra argument ignored, and eight digits taken
  // without a calendar check (month 13 passes). Four or nine digits, letters, or an empty or
  // absent path give UsageError. /settings without a file, or an empty first path, gives None
  // rather than an error.
  const Case cases[] = {
      {"none", {}, Action::None, "", ""},
      {"syntax", {"/?", "x"}, Action::ShowSyntax, "", ""},
      {"help", {"--help"}, Action::PrintHelp, "", ""},
      {"set date, any case",
       {"/SM", "20200101", "/data/a.jpg", "extra"},
       Action::SetDate,
       "20200101",
       "/data/a.jpg"},
      {"set date of a month 13", {"/sm", "20231301", "a"}, Action::SetDate, "20231301", "a"},
      {"set date without a path", {"/sm", "20200101"}, Action::UsageError, "", ""},
      {"set date without anything", {"/sm"}, Action::UsageError, "", ""},
      {"set date with letters", {"/sm", "abc", "a.jpg"}, Action::UsageError, "", ""},
      {"set date with an empty path", {"/sm", "20200101", ""}, Action::UsageError, "", ""},
      {"set date with four digits", {"/sm", "2011", "a.jpg"}, Action::UsageError, "", ""},
      {"set date with nine digits", {"/sm", "201102031", "a.jpg"}, Action::UsageError, "", ""},
      {"settings", {"/Settings", "my.ini"}, Action::LoadSettings, "my.ini", ""},
      {"settings and a path",
       {"/settings", "my.ini", "/data"},
       Action::LoadSettings,
       "my.ini",
       "/data"},
      {"settings without a file", {"/settings"}, Action::None, "", ""},
      {"absolute path", {"/home/u/a.jpg", "/home/u/b.jpg"}, Action::OpenPath, "", "/home/u/a.jpg"},
      {"relative path", {"photos"}, Action::OpenPath, "", "photos"},
      {"empty path", {"", "photos"}, Action::None, "", ""},
      {"settings and an empty path",
       {"/settings", "my.ini", ""},
       Action::LoadSettings,
       "my.ini",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    // Only for SetDate does the parsed line carry date text worth checking.
    if (c.action == Action::SetDate) {
      EXPECT_EQ(line.dateText, c.first);
    }
    if (c.action == Action::LoadSettings) {
      EXPECT_EQ(line.settingsFile, c.first);
    }
    // Checked in every case, so forms that expect no path must leave it empty.
    EXPECT_EQ(line.path, c.path);
  }
}

// The given program name appears in every usage line, while the product name stays fixed in the
// settings line.
TEST(SyntaxMessage, NamesTheProgram) {
  EXPECT_EQ(SyntaxMessage("tavik"),
            "Syntax:\n"
            "\n"
            "\"tavik <filename>\" opens a file or directory for editing\n"
            "\n"
            "\"tavik /settings <settingsfilename> <filename>\" or\n"
            "\"tavik /settings <settingsfilename>\" starts Tavik with settings file\n"
            "\n"
            "\"tavik /sm <yyyymmdd> <filename>\" or\n"
            "\"tavik /sm <hhmmss> <filename>\" or\n"
            "\"tavik /sm <yyyymmddhhmmss> <filename>\" sets \"last modified\" date");
}

}  // namespace
}  // namespace tavik::engine
