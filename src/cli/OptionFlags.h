// Putting the command line's choices over the option set read from the settings file.
#pragma once

#include <optional>
#include <string>

#include "cli/Arguments.h"
#include "engine/DateTimeValue.h"
#include "engine/Options.h"

namespace tavik::cli {

// Applies source, name pattern, targets, the switches, the increase and the conversion of
// `request`. For the commands that write the main date, a part (date or time of day) left out
// is left unchanged on the items, and giving either turns OptOriginalTime off. Returns a usage
// message when the result cannot run (no target kind, nothing of the date to change, "source"
// as the target while each target date or the file name is the source, a main date for
// set-files or set-tree with the file-name source, a name pattern of the settings with a
// problem, or a name pattern without the file-name source); none when fine.
std::optional<std::string> applyRequestOptions(const Request& request, engine::OptionSet& options);

// The main date of `request`: its --date and --time, a part left out taken from `now`.
engine::DateTimeValue mainDate(const Request& request, engine::DateTimeValue now);

}  // namespace tavik::cli
