// The command line of the program tavik: what the arguments ask for, and the syntax message.
// Read without Qt, so that the forms that need no window run without a display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ExitStatus.h"

namespace tavik::engine {

struct CommandLine {
  enum class Action {
    None,          // no arguments, "/settings" without a file, or an empty path
    ShowSyntax,    // "/?": the syntax message in a box
    PrintHelp,     // "--help": the syntax message on standard output, no window
    UsageError,    // "/sm" without a path, with an empty one, or with a date text of none of
                   // its forms: the syntax message on standard error, no window
    SetDate,       // "/sm DATE PATH": set a date without a window
    LoadSettings,  // "/settings FILE [PATH]"
    OpenPath,      // a path to open
  };

  Action action = Action::None;
  std::string dateText;      // SetDate
  std::string settingsFile;  // LoadSettings
  std::string path;          // SetDate, OpenPath, and LoadSettings when given (else empty)
};

// Reads the arguments after the program name. Only the exact switches "/?", "/sm" and
// "/settings" (any letter case) and "--help" are switches; any other first argument is a path,
// so absolute paths open. An empty path names nothing and opens nothing. Arguments beyond those
// a form uses are ignored.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The syntax message, naming the program `programName`; lines are separated by LF.
std::string SyntaxMessage(std::string_view programName);

}  // namespace tavik::engine
