// The program with its windows: the application object, the translation set up for Qt, the
// four windows created in order, and the message loop.
#pragma once

#include <string>

#include "engine/CommandLine.h"

namespace tavik::ui {

// Runs until the main window has closed; returns the exit status. `programName` is the name
// the syntax message shows.
int RunWindows(int& argc, char** argv, const engine::CommandLine& line,
               const std::string& programName);

}  // namespace tavik::ui
