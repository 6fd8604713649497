// The program's console: whether it is a terminal, its width, text written to it, the program's
// own arguments, and Ctrl+C as a request to cancel.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::platform {

bool stdinIsTerminal();
bool stderrIsTerminal();
// Columns of the terminal on standard error; 0 when it cannot tell.
int stderrColumns();

// Writes UTF-8 text to `stream`: as it is to a file or pipe, as characters to a console that
// would otherwise read the bytes in another code page.
void writeText(std::FILE* stream, std::string_view text);

// The program's name as the user called it (without its folder) and its arguments, in UTF-8.
// `argv` is what main was given; where the system keeps the command line in another form, that
// form is read instead.
struct ProgramArguments {
  std::string program;
  std::vector<std::string> args;
};
ProgramArguments programArguments(int argc, char** argv, const std::string& fallbackName);

// While it lives, Ctrl+C (and the system's other requests to end: SIGTERM and SIGHUP, or a
// closed console window) do not end the process but are held pending, so a run can notice them
// between items, stop cleanly and still write its summary and backup. Further ones are taken the
// same way: no item or backup row is ever cut in half. When it ends, requests still pending are
// dropped; after a cancel they stay held to the program's end.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // True once any request has arrived; takes those pending.
  bool interrupted();

 private:
  struct State;
  std::unique_ptr<State> m_state;
  bool m_taken = false;
};

}  // namespace tavik::platform
