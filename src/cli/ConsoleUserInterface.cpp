#include "cli/ConsoleUserInterface.h"

#include <cctype>
#include <string_view>

#include "engine/Placeholder.h"
#include "i18n/Tr.h"
#include "platform/PathForm.h"
#include "platform/Terminal.h"

namespace tavik::cli {
namespace {

using i18n::tr;
using Clock = std::chrono::steady_clock;

// At most ten redraws a second.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// A cancel is noticed within this time; looking for one costs a system call, so not per item.
constexpr auto kInterruptInterval = std::chrono::milliseconds(5);

std::string elapsedText(Clock::duration elapsed) {
  const auto total = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
  return text;
}

// The last `width` bytes of `text`, starting on a whole UTF-8 character, after "...".
std::string tail(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width <= 3) return "";
  std::size_t start = text.size() - (width - 3);
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  return "..." + text.substr(start);
}

// A control character in a path or value could move the cursor or retitle the terminal.
std::string withoutControls(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) clean += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return clean;
}

bool isYes(std::string answer) {
  while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back())) != 0) {
    answer.pop_back();
  }
  for (char& c : answer) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return answer == "y" || answer == "yes" || answer == "j" || answer == "ja";
}

}  // namespace

Console processConsole() {
  Console console;
  console.interactive = platform::stdinIsTerminal() && platform::stderrIsTerminal();
  console.progressLine = platform::stderrIsTerminal();
  console.columns = console.progressLine ? platform::stderrColumns() : 0;
  return console;
}

std::string terminalText(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  return result;
}

void ConsoleUserInterface::processMessages() {
  writeLog();
  if (!m_progressShown) return;
  const auto now = Clock::now();
  if (now - m_lastInterruptCheck >= kInterruptInterval) {
    m_lastInterruptCheck = now;
    if (m_interrupt && m_run != nullptr && m_interrupt->interrupted()) {
      m_run->CancelRequested = true;
      m_cancelled = true;
    }
  }
  if (now - m_lastDrawn < kRedrawInterval) return;
  m_lastDrawn = now;
  drawProgress();
}

bool ConsoleUserInterface::ask(const std::string& text, engine::QuestionKind) {
  if (m_questions == Questions::AnsweredYes) return true;
  if (!m_console.interactive) {
    say(terminalText(text) + "\n" +
        "No answer: standard input is not a terminal. Give --yes to answer yes.\n");
    m_refused = true;
    return false;
  }
  say(terminalText(text) + "\n[y/N] ");
  std::string answer;
  for (int c = std::fgetc(m_console.in); c != EOF && c != '\n'; c = std::fgetc(m_console.in)) {
    answer += static_cast<char>(c);
  }
  if (isYes(answer)) return true;
  m_refused = true;
  return false;
}

void ConsoleUserInterface::showMessage(const std::string& text, engine::MessageKind kind) {
  say(terminalText(text) + "\n");
  if (kind == engine::MessageKind::Error) m_failed = true;
}

void ConsoleUserInterface::showProgress() {
  if (m_progressShown) return;
  m_progressShown = true;
  m_progressStarted = true;
  m_started = Clock::now();
  m_lastDrawn = m_started - kRedrawInterval;
  m_lastInterruptCheck = m_started;
  if (!m_interrupt) m_interrupt.emplace();
  if (m_runStartCheck && !m_runStartCheck()) {
    m_runRefused = true;
    m_failed = true;
    if (m_run != nullptr) m_run->CancelRequested = true;
  }
}

void ConsoleUserInterface::finish() {
  writeLog();
  clearProgress();
  if (m_cancelled) say(terminalText(tr("Process cancelled.")) + "\n");
  m_progressShown = false;
}

void ConsoleUserInterface::writeLog() {
  if (m_run == nullptr) return;
  engine::ProgressLog& log = m_run->log;
  if (log.generation() != m_logGeneration) {
    m_logGeneration = log.generation();
    m_logWritten = 0;
  }
  if (log.lines().size() == m_logWritten) return;
  clearProgress();
  const std::string writeError = tr("Error writing CSV file!");
  const std::string readError = tr("Error reading CSV file!");
  for (std::size_t i = m_logWritten; i < log.lines().size(); ++i) {
    const std::string& line = log.lines()[i];
    if (line == writeError || line == readError) m_failed = true;
    platform::writeText(m_console.err, withoutControls(line) + "\n");
  }
  // The lines are on the console now; the log need not keep them through a long run.
  log.clear();
  m_logGeneration = log.generation();
  m_logWritten = 0;
}

void ConsoleUserInterface::drawProgress() {
  if (!m_console.progressLine || m_run == nullptr) return;
  std::string line = engine::ReplacePlaceholder(
      engine::ReplacePlaceholder(tr("%n% files + %m% dirs processed."), "%n%",
                                 std::to_string(m_run->counters.Files)),
      "%m%", std::to_string(m_run->counters.Dirs));
  line += "  " + elapsedText(Clock::now() - m_started) + "  ";
  const std::size_t columns =
      m_console.columns > 0 ? static_cast<std::size_t>(m_console.columns) : 80;
  if (line.size() + 1 < columns) {
    line += tail(withoutControls(platform::shownPath(m_run->CurrentItemText)),
                 columns - 1 - line.size());
  }
  platform::writeText(m_console.err, "\r" + line + "\x1b[K");
  std::fflush(m_console.err);
  m_lineDrawn = true;
}

void ConsoleUserInterface::clearProgress() {
  if (!m_lineDrawn) return;
  platform::writeText(m_console.err, "\r\x1b[K");
  m_lineDrawn = false;
}

void ConsoleUserInterface::say(const std::string& text) {
  clearProgress();
  platform::writeText(m_console.err, text);
  std::fflush(m_console.err);
}

}  // namespace tavik::cli
