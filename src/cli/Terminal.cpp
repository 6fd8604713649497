#include "cli/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <initializer_list>

namespace tavik::cli {

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

int stderrColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// Blocking the signals instead of catching them needs no handler and no shared flag: they wait
// in the pending set until interrupted() takes them.
InterruptWatch::InterruptWatch() {
  sigemptyset(&m_watched);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&m_watched, signal);
  ::sigprocmask(SIG_BLOCK, &m_watched, &m_previous);
}

InterruptWatch::~InterruptWatch() {
  // After a cancel the signals stay held: the program is ending with the cancel's status, and a
  // further Ctrl+C must not cut that short. They are dropped when the process ends.
  if (interrupted()) return;
  ::sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}

bool InterruptWatch::interrupted() {
  const timespec noWait{};
  while (::sigtimedwait(&m_watched, nullptr, &noWait) > 0) m_taken = true;
  return m_taken;
}

}  // namespace tavik::cli
