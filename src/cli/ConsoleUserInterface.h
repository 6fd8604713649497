// The engine's user interface on a console: questions answered by --yes or on the terminal,
// messages and the run's log lines on standard error as they come, and a progress line.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/RunState.h"
#include "engine/UserInterface.h"
#include "platform/Terminal.h"

namespace tavik::cli {

// Where the console is and what it is.
struct Console {
  std::FILE* in = stdin;
  std::FILE* err = stderr;
  bool interactive = false;   // questions can be asked: standard input and error are terminals
  bool progressLine = false;  // standard error is a terminal
  int columns = 0;            // of standard error; 0 when unknown
};

// The console of this process.
Console processConsole();

// Line breaks of the system's texts (CR LF) as a terminal wants them.
std::string terminalText(const std::string& text);

// Whether the questions of a run are put to the user or taken as answered yes (--yes).
enum class Questions { Asked, AnsweredYes };

class ConsoleUserInterface final : public engine::UserInterface {
 public:
  ConsoleUserInterface(Questions questions, Console console)
      : m_questions(questions), m_console(console) {}

  // The run whose log lines and counters are shown.
  void follow(engine::RunState& run) { m_run = &run; }

  void processMessages() override;
  // With --yes: true, silently. On a terminal: the question and y/N. Otherwise false, with a
  // message saying why.
  bool ask(const std::string& text, engine::QuestionKind kind) override;
  void showMessage(const std::string& text, engine::MessageKind kind) override;
  // Starts the progress line and lets Ctrl+C (and SIGTERM, SIGHUP) cancel the run, until this
  // object ends. Calls the run-start check first: when it says no, the run is refused (nothing
  // may change) and cancelled.
  void showProgress() override;

  // Called when a run starts, before it changes anything; false refuses the run.
  void checkRunStart(std::function<bool()> check) { m_runStartCheck = std::move(check); }
  // The run-start check said no.
  bool runRefused() const { return m_runRefused; }

  // End of a run: clears the progress line, writes the log lines still due, and after a cancel
  // says so. Signals stay held until this object ends, so the run's files are completed first.
  void finish();

  // A question went unanswered (no --yes and no terminal) or was answered no.
  bool refused() const { return m_refused; }
  // The run failed as a whole: an error message was shown or a CSV file could not be read or
  // written.
  bool failed() const { return m_failed; }
  bool cancelled() const { return m_cancelled; }
  // The run was started (the engine, or the command for it, showed the progress).
  bool progressStarted() const { return m_progressStarted; }

 private:
  void writeLog();
  void drawProgress();
  void clearProgress();
  // Writes text to standard error, clearing the progress line first.
  void say(const std::string& text);

  Questions m_questions;
  Console m_console;
  engine::RunState* m_run = nullptr;
  std::size_t m_logWritten = 0;
  std::uint64_t m_logGeneration = 0;
  std::optional<platform::InterruptWatch> m_interrupt;
  std::function<bool()> m_runStartCheck;
  std::chrono::steady_clock::time_point m_started;
  std::chrono::steady_clock::time_point m_lastDrawn;
  std::chrono::steady_clock::time_point m_lastInterruptCheck;
  bool m_progressShown = false;  // the run's progress is on
  bool m_progressStarted = false;
  bool m_lineDrawn = false;  // a progress line stands on the terminal
  bool m_refused = false;
  bool m_failed = false;
  bool m_cancelled = false;
  bool m_runRefused = false;
};

}  // namespace tavik::cli
