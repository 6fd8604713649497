// tavik-cli from its arguments to its exit status.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/ConsoleUserInterface.h"
#include "engine/ExitStatus.h"

namespace tavik::cli {

using engine::kExitCancelled;
using engine::kExitErrors;
using engine::kExitOk;
using engine::kExitUsage;

// Runs the program. `args` holds the arguments without the program name; results go to `out`,
// questions, messages and the run's log lines to the console.
int runProgram(const std::string& program, const std::vector<std::string>& args, std::FILE* out,
               const Console& console);

}  // namespace tavik::cli
