// Runs the real tavik-cli executable, as a script would, and snapshots trees to compare.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace tavik::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A run of tavik-cli in the background, in the folder `workDir`, standard input from /dev/null
// (so no question can be answered) and XDG_CONFIG_HOME set to `configHome`, so that no settings
// of the machine's user come in. With `user`, the run takes that user and group id (which
// needs root). A run still going when the object ends is killed.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const std::string& workDir,
             const std::string& configHome, std::optional<unsigned> user = std::nullopt);
  ~CliProcess();
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  void signal(int number) const;
  // Waits for the end. A run that takes longer than `limit` is killed: its status is then
  // kTimedOut. A run ended by a signal has the status -(signal number).
  CliResult wait(std::chrono::milliseconds limit = std::chrono::seconds(120));

  static constexpr int kTimedOut = -1000;

 private:
  TempDir m_outputs;
  int m_pid = -1;
};

// Runs tavik-cli to its end, as CliProcess does.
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
