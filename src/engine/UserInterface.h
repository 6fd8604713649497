// The engine's only way to the user. The windows implement it for real; tests and the
// command-line program with scripted answers.
#pragma once

#include <string>

namespace tavik::engine {

enum class QuestionKind {
  OkCancelInformation,   // an information box with OK and Cancel
  OkCancelWarning,       // a warning with OK and Cancel
  OkCancelConfirmation,  // a confirmation with OK and Cancel
  YesNo,                 // a question with Yes and No
};

enum class MessageKind {
  Information,
  Error,  // shown as an error; the command-line program ends with an error status after it
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Lets the toolkit process pending messages (paint, timers, the Cancel button). Called once
  // per item by every engine loop, before it tests CancelRequested.
  virtual void processMessages() = 0;
  // True for OK or Yes.
  virtual bool ask(const std::string& text, QuestionKind kind) = 0;
  // A message box with an OK button.
  virtual void showMessage(const std::string& text, MessageKind kind) = 0;
  // Shows the progress window for a run the user has agreed to.
  virtual void showProgress() = 0;
};

// Does nothing and agrees to everything: for runs that need no user at all.
class SilentUserInterface final : public UserInterface {
 public:
  void processMessages() override {}
  bool ask(const std::string&, QuestionKind) override { return true; }
  void showMessage(const std::string&, MessageKind) override {}
  void showProgress() override {}
};

}  // namespace tavik::engine
