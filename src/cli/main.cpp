// tavik-cli: Tavik's batch functions from the shell.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Program.h"

int main(int argc, char** argv) {
  // Sorting paths and capitalising the summary follow the user's locale.
  std::setlocale(LC_ALL, "");
  std::string program = argc > 0 ? argv[0] : "tavik-cli";
  if (const auto slash = program.find_last_of('/'); slash != std::string::npos) {
    program.erase(0, slash + 1);
  }
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tavik::cli::runProgram(program, args, stdout, tavik::cli::processConsole());
}
