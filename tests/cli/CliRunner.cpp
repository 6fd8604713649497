/*
 * Starts tavik-cli as a child process, collects its exit status and output, and records file trees
 * for exact comparison. CliProcess forks in its constructor and sends the child's standard output
 * and error into files in its own m_outputs folder. wait() polls for the end, reads those files
 * back and clears m_pid, so the destructor only kills and reaps a child that no one has waited
 * for. snapshot reads contents through readQuietly, so recording a tree does not change the access
 * times it records.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <signal.h>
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
  // On Linux, O_NOATIME is allowed only to the file's owner or a privileged process; for anyone
  // else the open fails and this throws.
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

CliProcess::CliProcess(const std::vector<std::string>& args, const std::string& workDir,
                       const std::string& configHome, std::optional<unsigned> user) {
  const std::string outPath = m_outputs / "out";
  const std::string errPath = m_outputs / "err";
  std::vector<std::string> argv{TAVIK_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  m_pid = ::fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  // Child branch. Failures end with _exit, not exit or a throw, so the child never runs the
  // parent's handlers or the test framework. The test then sees status 127 for a failed setup or
  // exec, and 126 for a failed change of user.
  if (m_pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0 || ::chdir(workDir.c_str()) != 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // setgid has to come first, because once setuid has dropped root, changing the group would be
    // refused. The group id is the same number as the user id.
    if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(126);
    ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
}

CliProcess::~CliProcess() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
}

void CliProcess::signal(int number) const {
  if (m_pid > 0) ::kill(m_pid, number);
}

// Polls with WNOHANG every 2 ms rather than blocking, so the deadline can be checked between
// polls.
CliResult CliProcess::wait(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + limit;
  int status = 0;
  bool timedOut = false;
  for (;;) {
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) break;
    if (done < 0) throw std::runtime_error("waitpid failed");
    if (Clock::now() > deadline) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, &status, 0);
      timedOut = true;
      break;
    }
    ::usleep(2000);
  }
  // Cleared so that the destructor and signal() never act on a reaped pid, which the system may
  // reuse.
  m_pid = -1;
  CliResult result;
  if (timedOut) {
    result.status = kTimedOut;
  } else {
    // A normal exit gives its code and a signal gives its negative number; SIGKILL, for example,
    // gives -9. Neither can equal kTimedOut.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  const auto out = readWholeFile(m_outputs / "out");
  const auto err = readWholeFile(m_outputs / "err");
  result.out.assign(out.begin(), out.end());
  result.err.assign(err.begin(), err.end());
  return result;
}

CliResult runCli(const std::vector<std::string>& args, const std::string& workDir,
                 const std::string& configHome) {
  return CliProcess(args, workDir, configHome).wait();
}

std::map<std::string, ItemState> snapshot(const std::string& root) {
  std::map<std::string, ItemState> items;
  // lstat records a symbolic link itself rather than its target, and only regular files get
  // content. fs::relative of root against itself is ".", which is how root gets that key.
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

// Splits at each LF and drops one CR before it. A final line break adds no empty line, while an
// empty line in the middle stays, so "a\r\n\nb\n" gives "a", "", "b". Empty text gives no lines.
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
