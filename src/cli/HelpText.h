// The help texts of tavik-cli.
#pragma once

#include <optional>
#include <string>

#include "cli/Arguments.h"

namespace tavik::cli {

// The program's help without a command, else the command's. `program` is the name it was run as.
std::string helpText(const std::string& program, std::optional<Command> command);

}  // namespace tavik::cli
