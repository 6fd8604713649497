/*
 * Builds the harness's services in member order, hands them to a new main window, and installs the
 * window-text translator for as long as the harness lives. Also holds small helpers that tests
 * share: picking a list entry as a user does, building a UTC instant, and turning Qt text into
 * UTF-8 for comparison with engine text.
 */
#include "MainWindowHarness.h"

#include <QCoreApplication>

#include "engine/DateTimeValue.h"

namespace tavik::ui::testing {

MainWindowHarness::MainWindowHarness(platform::FileSystem& fs, std::string defaultSettingsPath)
    : translator(fs, std::string()),
      messages(translator),
      windowTexts(translator),
      userInterface(dialogs),
      engine(fs, userInterface),
      settings(fs, engine.options) {
  // Installed before the window is built, so the window's texts are translated from its first
  // paint on.
  QCoreApplication::installTranslator(&windowTexts);
  m_form = std::make_unique<MainWindow>(MainWindowServices{
      engine, userInterface, settings, translator, dialogs, std::move(defaultSettingsPath)});
  userInterface.setParentWindow(m_form.get());
}

MainWindowHarness::~MainWindowHarness() {
  m_form.reset();
  QCoreApplication::removeTranslator(&windowTexts);
}

void choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  // setCurrentIndex alone does not emit activated, since Qt raises that signal only for user
  // choices, so it is emitted by hand for the window's handlers.
  emit box->activated(index);
}

platform::TimeStamp utc(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days = engine::daysFromCivil(year, month, day);
  // Whole days become seconds and the clock time is added; the second field of the stamp is left
  // at zero.
  return {((days * 24 + hour) * 60 + minute) * 60 + second, 0};
}

std::string utf8(const QString& text) { return text.toStdString(); }

}  // namespace tavik::ui::testing
