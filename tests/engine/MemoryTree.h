// An engine over the in-memory file system, with helpers to build trees whose items carry
// given local dates, and a user interface that can cancel at a chosen item.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/Conversion.h"
#include "engine/Engine.h"
#include "engine/SetDates.h"
#include "platform/FileTime.h"
#include "platform/MemoryFileSystem.h"
#include "platform/PathForm.h"
#include "platform/SystemErrors.h"

namespace tavik::engine::testing {

// A path as the log and the files show it on this system.
inline std::string asShown(std::string_view path) { return platform::shownPath(path); }

// The reason the in-memory file system's failing operations give: the system's words for an
// I/O error.
inline std::string injectedFailureText() {
  return platform::systemErrorText(platform::systemCodeOf(platform::SystemFailure::InputOutput));
}

inline DateTimeValue at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *encodeDateTime(y, mo, d, h, mi, s);
}

// Cancels the run when asked to process messages while `cancelAt` is the current item (so the
// item itself is done, nothing after it). Counts the calls.
class ScriptedUserInterface final : public UserInterface {
 public:
  void processMessages() override {
    ++pumps;
    if (engine != nullptr && !cancelAt.empty() && engine->run.CurrentItemText == cancelAt) {
      engine->run.CancelRequested = true;
    }
  }
  bool ask(const std::string& text, QuestionKind) override {
    questions.push_back(text);
    return answer;
  }
  void showMessage(const std::string& text, MessageKind) override { messages.push_back(text); }
  void showProgress() override { ++progressShown; }

  Engine* engine = nullptr;
  std::string cancelAt;
  bool answer = true;
  int pumps = 0;
  int progressShown = 0;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
};

class MemoryTree : public ::testing::Test {
 protected:
  MemoryTree() { ui.engine = &engine; }

  platform::TimeStamp stamp(DateTimeValue local) const {
    return platform::stampFromFileTime(
        *ConvertToFileTime(engine.options.ActiveConversion(), local));
  }
  platform::ItemTimes times(DateTimeValue local) const {
    const auto s = stamp(local);
    return {s, s, s};
  }
  // A file or directory whose three times are `local`.
  void file(const std::string& path, DateTimeValue local = at(2000, 1, 1),
            std::uint32_t attributes = 0, std::size_t size = 0) {
    fs.addFile(path, std::vector<std::uint8_t>(size, 'x'), times(local), attributes);
  }
  void dir(const std::string& path, DateTimeValue local = at(2000, 1, 1),
           std::uint32_t attributes = 0) {
    fs.addDirectory(path, times(local), attributes);
  }
  void targets(const KindFlags& flags) {
    engine.options.OptTarget_Source = false;
    engine.options.SetTargets(flags);
  }
  // The local date of one of the item's times, as shown.
  std::string shown(const std::string& path, DateKind kind = DateKind::Modified) const {
    const platform::ItemTimes t = fs.times(path);
    const platform::TimeStamp& s = kind == DateKind::Created    ? t.created
                                   : kind == DateKind::Modified ? t.modified
                                                                : t.accessed;
    return formatDisplayDateTime(
        ConvertFromFileTime(engine.options.ActiveConversion(), platform::fileTimeFromStamp(s)));
  }
  // Moves each target of the file by `amounts` from its own date, as set-files does with each
  // target its own source and the original time kept.
  void shift(const std::string& path, const IncreaseAmounts& amounts) {
    engine.options.OptOriginalTime = true;
    engine.options.OptSource_Modified = false;
    engine.options.OptSource_EachTarget = true;
    engine.options.SetIncreaseAmounts(amounts.Seconds, amounts.Minutes, amounts.Hours, amounts.Days,
                                      amounts.Years);
    DateTimeValue base = 0;
    SetDatesForFiles(engine, {path}, base);
  }

  platform::MemoryFileSystem fs;
  ScriptedUserInterface ui;
  Engine engine{fs, ui};
};

inline constexpr KindFlags kModifiedOnly{false, true, false, false, false, false};

}  // namespace tavik::engine::testing
