// tavik-cli: Tavik's batch functions from the shell.
#include <clocale>
#include <cstdio>

#include "cli/Program.h"
#include "platform/Terminal.h"

int main(int argc, char** argv) {
  // Sorting paths and capitalising the summary follow the user's locale.
  std::setlocale(LC_ALL, "");
  const tavik::platform::ProgramArguments arguments =
      tavik::platform::programArguments(argc, argv, "tavik-cli");
  return tavik::cli::runProgram(arguments.program, arguments.args, stdout,
                                tavik::cli::processConsole());
}
