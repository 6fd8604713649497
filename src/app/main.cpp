// Tavik's program entry: reads the command line and hands over to the windows, or, for the
// forms that need none, prints the syntax or sets a date without any display.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandLineDate.h"
#include "platform/PosixFileSystem.h"
#include "settings/SettingsLocation.h"
#include "ui/ProgramWindows.h"

int main(int argc, char** argv) {
  using namespace tavik;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::CommandLine line = app::ParseCommandLine(arguments);
  const std::string programName =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("tavik");

  switch (line.action) {
    case app::CommandLine::Action::PrintHelp:
      std::cout << app::SyntaxMessage(programName) << '\n';
      return 0;
    case app::CommandLine::Action::UsageError:
      std::cerr << app::SyntaxMessage(programName) << '\n';
      return app::kExitUsage;
    case app::CommandLine::Action::SetDate: {
      platform::PosixFileSystem fs;
      return app::RunCommandLineDate(fs, settings::DefaultSettingsPath(fs), line.dateText,
                                     line.path, std::cerr);
    }
    default:
      return ui::RunWindows(argc, argv, line, programName);
  }
}
