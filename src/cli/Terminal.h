// What the program needs to know about its terminal, and Ctrl+C as a request to cancel.
#pragma once

#include <csignal>

namespace tavik::cli {

bool stdinIsTerminal();
bool stderrIsTerminal();
// Columns of the terminal on standard error; 0 when it cannot tell.
int stderrColumns();

// While it lives, Ctrl+C (SIGINT), SIGTERM and SIGHUP do not end the process but are held
// pending, so a run can notice them between items, stop cleanly and still write its summary and
// backup. Further ones are taken the same way: no item or backup row is ever cut in half. When
// it ends, signals still pending are dropped; after a cancel they stay held to the program's end.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // True once any of the signals has arrived; takes those pending.
  bool interrupted();

 private:
  sigset_t m_watched{};
  sigset_t m_previous{};
  bool m_taken = false;
};

}  // namespace tavik::cli
