// What the program needs to know about its terminal, and Ctrl+C as a request to cancel.
#pragma once

#include <csignal>

namespace tavik::cli {

bool stdinIsTerminal();
bool stderrIsTerminal();
// Columns of the terminal on standard error; 0 when it cannot tell.
int stderrColumns();

// While it lives, Ctrl+C (SIGINT) does not end the process but is held pending, so a run can
// notice it between items, stop cleanly and still write its summary and backup. After the
// first one has been taken, a second Ctrl+C ends the process as usual.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // True once a Ctrl+C has arrived; takes it and lets the next one end the process.
  bool interrupted();

 private:
  sigset_t m_previous{};
  bool m_taken = false;
};

}  // namespace tavik::cli
