// Runs the real tavik-cli executable, as a script would, and snapshots trees to compare.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace tavik::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs tavik-cli with `args` in the folder `workDir`, standard input from /dev/null (so no
// question can be answered) and XDG_CONFIG_HOME set to `configHome`, so that no settings of the
// machine's user come in.
CliResult runCli(const std::vector<std::string>& args, const std::string& workDir,
                 const std::string& configHome);

// Everything a run could change about one item.
struct ItemState {
  bool directory = false;
  std::uint32_t mode = 0;
  std::vector<std::uint8_t> content;
  platform::TimeStamp modified;
  platform::TimeStamp accessed;

  friend bool operator==(const ItemState&, const ItemState&) = default;
};

void PrintTo(const ItemState& item, std::ostream* os);

// The content of a file, read without touching its access time.
std::vector<std::uint8_t> readQuietly(const std::string& path);

// Every item below `root` (and `root` itself as "."), by relative path.
std::map<std::string, ItemState> snapshot(const std::string& root);

// The lines of a text, without their line breaks (LF or CR LF).
std::vector<std::string> linesOf(const std::string& text);

}  // namespace tavik::testing
