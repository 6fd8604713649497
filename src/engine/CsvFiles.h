// Exporting dates to CSV files and importing them.
#pragma once

#include <string>

#include "engine/Engine.h"

namespace tavik::engine {

// Writes the remembered dates with the remembered kinds as columns. A file that cannot be
// created or written ends the run with "Error writing CSV file!" in the log, counts as a file
// access error, and leaves no half-written file behind.
RunCounters ExportRememberedCsv(Engine& engine, const std::string& fileName);

// Writes the dates of the directory and everything below it, in the order the file system lists
// them, with the present targets as columns.
RunCounters ExportTreeCsv(Engine& engine, const std::string& directory,
                          const std::string& fileName);

// The name an export writes to: `chosen` when an item of that name exists (the user picked an
// existing file), else `chosen` with the extension of its last component replaced by ".csv"
// (added when it has none).
std::string CsvTargetName(platform::FileSystem& fs, const std::string& chosen);

// Reads the header, asks, and on OK writes the dates of every listed item into the kinds that
// have a column. A line that cannot be applied (too few cells, no path, a date cell that holds
// no valid date) is skipped and counted as an access error.
RunCounters ImportCsv(Engine& engine, const std::string& fileName);

}  // namespace tavik::engine
