// Tavik's program entry: reads the command line and hands over to the windows, or, for the
// forms that need none, prints the syntax or sets a date without any display.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/PosixFileSystem.h"
#include "settings/SettingsLocation.h"
#include "ui/CommandLine.h"
#include "ui/CommandLineDate.h"
#include "ui/ProgramWindows.h"

int main(int argc, char** argv) {
  using namespace tavik;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ui::CommandLine line = ui::ParseCommandLine(arguments);
  const std::string programName =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("tavik");

  switch (line.action) {
    case ui::CommandLine::Action::PrintHelp:
      std::cout << ui::SyntaxMessage(programName) << '\n';
      return 0;
    case ui::CommandLine::Action::SetDate: {
      platform::PosixFileSystem fs;
      return ui::RunCommandLineDate(fs, settings::DefaultSettingsPath(fs), line.dateText, line.path,
                                    std::cerr);
    }
    default:
      return ui::RunWindows(argc, argv, line, programName);
  }
}
