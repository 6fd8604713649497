#include "platform/Terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/windows/WideText.h"

namespace tavik::platform {
namespace {

// The console of `stream`, or null when it goes to a file or pipe.
HANDLE consoleOf(std::FILE* stream) {
  const int fd = ::_fileno(stream);
  if (fd < 0) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return nullptr;
  // The progress line clears itself with the terminal's escape sequences.
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
    ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  return handle;
}

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

// The system calls the console's control handler on a thread of its own and passes it nothing
// but the event: the requests it takes can only be counted in a variable of the process.
std::atomic<int> g_requests{0};

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      g_requests.fetch_add(1);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool stdinIsTerminal() { return isConsole(STD_INPUT_HANDLE); }

bool stderrIsTerminal() { return isConsole(STD_ERROR_HANDLE); }

int stderrColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void writeText(std::FILE* stream, std::string_view text) {
  const HANDLE console = consoleOf(stream);
  const auto wide = console != nullptr ? windows::wideFromUtf8(text) : std::nullopt;
  if (!wide) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  // What the stream still holds comes first.
  std::fflush(stream);
  std::size_t done = 0;
  while (done < wide->size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide->size() - done, 16384));
    if (!::WriteConsoleW(console, wide->data() + done, chunk, &written, nullptr) || written == 0) {
      return;
    }
    done += written;
  }
}

ProgramArguments programArguments(int, char**, const std::string& fallbackName) {
  ProgramArguments result;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (words == nullptr) {
    result.program = fallbackName;
    return result;
  }
  for (int i = 0; i < count; ++i) {
    std::string word = windows::utf8FromWide(words[i]);
    if (i == 0) {
      if (const auto slash = word.find_last_of("\\/"); slash != std::string::npos) {
        word.erase(0, slash + 1);
      }
      result.program = word.empty() ? fallbackName : word;
    } else {
      result.args.push_back(std::move(word));
    }
  }
  ::LocalFree(words);
  return result;
}

struct InterruptWatch::State {
  int seen = 0;  // requests counted before this watch began
};

InterruptWatch::InterruptWatch() : m_state(std::make_unique<State>()) {
  m_state->seen = g_requests.load();
  ::SetConsoleCtrlHandler(onControl, TRUE);
}

InterruptWatch::~InterruptWatch() {
  // After a cancel the handler stays: the program is ending with the cancel's status, and a
  // further Ctrl+C must not cut that short.
  if (interrupted()) return;
  ::SetConsoleCtrlHandler(onControl, FALSE);
}

bool InterruptWatch::interrupted() {
  if (g_requests.load() != m_state->seen) m_taken = true;
  return m_taken;
}

}  // namespace tavik::platform
