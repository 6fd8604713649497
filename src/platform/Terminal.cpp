#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace tavik::platform {

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int stderrColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void writeText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

ProgramArguments programArguments(int argc, char** argv, const std::string& fallbackName) {
  ProgramArguments result;
  result.program = argc > 0 ? argv[0] : fallbackName;
  if (const auto slash = result.program.find_last_of('/'); slash != std::string::npos) {
    result.program.erase(0, slash + 1);
  }
  if (argc > 1) result.args.assign(argv + 1, argv + argc);
  return result;
}

// Blocking the signals instead of catching them needs no handler and no shared flag: they wait
// in the pending set until interrupted() takes them.
struct InterruptWatch::State {
  sigset_t watched{};
  sigset_t previous{};
};

InterruptWatch::InterruptWatch() : m_state(std::make_unique<State>()) {
  sigemptyset(&m_state->watched);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&m_state->watched, signal);
  ::sigprocmask(SIG_BLOCK, &m_state->watched, &m_state->previous);
}

InterruptWatch::~InterruptWatch() {
  // After a cancel the signals stay held: the program is ending with the cancel's status, and a
  // further Ctrl+C must not cut that short. They are dropped when the process ends.
  if (interrupted()) return;
  ::sigprocmask(SIG_SETMASK, &m_state->previous, nullptr);
}

bool InterruptWatch::interrupted() {
  const timespec noWait{};
  while (::sigtimedwait(&m_state->watched, nullptr, &noWait) > 0) m_taken = true;
  return m_taken;
}

}  // namespace tavik::platform
