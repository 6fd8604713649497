// tavik-cli from its arguments to its exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/ConsoleUserInterface.h"

namespace tavik::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitErrors = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCancelled = 130;  // as a shell reports a Ctrl+C

// Runs the program. `args` holds the arguments without the program name; results go to `out`,
// questions, messages and the run's log lines to the console.
int runProgram(const std::string& program, const std::vector<std::string>& args, std::FILE* out,
               const Console& console);

}  // namespace tavik::cli
