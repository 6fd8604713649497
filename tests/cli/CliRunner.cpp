#include "CliRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

namespace tavik::testing {

namespace fs = std::filesystem;

// Taking a snapshot must change nothing it records.
std::vector<std::uint8_t> readQuietly(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

void PrintTo(const ItemState& item, std::ostream* os) {
  *os << "{" << (item.directory ? "dir" : "file") << " mode " << std::oct << item.mode << std::dec
      << ", " << item.content.size() << " bytes, modified ";
  platform::PrintTo(item.modified, os);
  *os << ", accessed ";
  platform::PrintTo(item.accessed, os);
  *os << "}";
}

CliResult runCli(const std::vector<std::string>& args, const std::string& workDir,
                 const std::string& configHome) {
  TempDir outputs;
  const std::string outPath = outputs / "out";
  const std::string errPath = outputs / "err";
  std::vector<std::string> argv{TAVIK_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || ::chdir(workDir.c_str()) != 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) throw std::runtime_error("waitpid failed");
  CliResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto out = readWholeFile(outPath);
  const auto err = readWholeFile(errPath);
  result.out.assign(out.begin(), out.end());
  result.err.assign(err.begin(), err.end());
  return result;
}

std::map<std::string, ItemState> snapshot(const std::string& root) {
  std::map<std::string, ItemState> items;
  auto add = [&](const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path.string());
    ItemState item;
    item.directory = S_ISDIR(st.st_mode);
    item.mode = st.st_mode;
    if (S_ISREG(st.st_mode)) item.content = readQuietly(path.string());
    item.modified = {st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec)};
    item.accessed = {st.st_atim.tv_sec, static_cast<std::uint32_t>(st.st_atim.tv_nsec)};
    items[fs::relative(path, root).string()] = std::move(item);
  };
  for (const auto& entry : fs::recursive_directory_iterator(root)) add(entry.path());
  add(root);
  return items;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace tavik::testing
