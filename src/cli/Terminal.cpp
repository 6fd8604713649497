#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace tavik::cli {

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int stderrColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// Blocking the signal instead of catching it needs no handler and no shared flag: the signal
// waits in the pending set until interrupted() takes it.
InterruptWatch::InterruptWatch() {
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_BLOCK, &interrupt, &m_previous);
}

InterruptWatch::~InterruptWatch() {
  if (!m_taken) ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}

bool InterruptWatch::interrupted() {
  if (m_taken) return true;
  sigset_t pending;
  sigemptyset(&pending);
  if (::sigpending(&pending) != 0 || sigismember(&pending, SIGINT) != 1) return false;
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  int taken = 0;
  ::sigwait(&interrupt, &taken);
  ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
  m_taken = true;
  return true;
}

}  // namespace tavik::cli
