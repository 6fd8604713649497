// Tavik's program entry: reads the command line and hands over to the windows, or, for the
// forms that need none, prints the syntax or sets a date without any display.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLineDate.h"
#include "engine/CommandLine.h"
#include "platform/DiskFileSystem.h"
#include "settings/SettingsLocation.h"
#include "ui/ProgramWindows.h"

int main(int argc, char** argv) {
  using namespace tavik;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const engine::CommandLine line = engine::ParseCommandLine(arguments);
  const std::string programName =
      argc > 0 ? std::filesystem::path(argv[0]).filename().string() : std::string("tavik");

  switch (line.action) {
    case engine::CommandLine::Action::PrintHelp:
      std::cout << engine::SyntaxMessage(programName) << '\n';
      return 0;
    case engine::CommandLine::Action::UsageError:
      std::cerr << engine::SyntaxMessage(programName) << '\n';
      return engine::kExitUsage;
    case engine::CommandLine::Action::SetDate: {
      platform::DiskFileSystem fs;
      return app::RunCommandLineDate(fs, settings::DefaultSettingsPath(fs), line.dateText,
                                     line.path, std::cerr);
    }
    default:
      return ui::RunWindows(argc, argv, line, programName);
  }
}
