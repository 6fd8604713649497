// A main window with everything it works with, as the program sets it up, but with message
// boxes and dialogs answered by a script and the default settings file in a folder of the
// test's choosing.
#pragma once

#include <QComboBox>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"
#include "ui/CatalogueTranslator.h"
#include "ui/EngineUserInterface.h"
#include "ui/MainWindow.h"
#include "ui/ScriptedDialogService.h"

namespace tavik::ui::testing {

class MainWindowHarness {
 public:
  // Creates the main window at once; the translator starts in the system's language (LANG).
  MainWindowHarness(platform::FileSystem& fs, std::string defaultSettingsPath);
  // Destroys the window first, so its exit save runs while everything else is still there.
  ~MainWindowHarness();
  MainWindowHarness(const MainWindowHarness&) = delete;
  MainWindowHarness& operator=(const MainWindowHarness&) = delete;

  MainWindow& form() { return *m_form; }
  // Ends the window now, as closing the program does.
  void destroyWindow() { m_form.reset(); }

  // In the order they are built; each needs the ones before it.
  ScriptedDialogService dialogs;
  i18n::Translator translator;
  i18n::ScopedTranslator messages;
  CatalogueTranslator windowTexts;
  EngineUserInterface userInterface;
  engine::Engine engine;
  settings::Settings settings;

 private:
  std::unique_ptr<MainWindow> m_form;
};

// The child of `window` of type T whose objectName is `name`: how tests reach the controls the
// window keeps to itself. A missing one ends the test program, since the name is what tests and
// saved settings rely on.
template <class T>
T* child(const QObject& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) qFatal("no %s named %s", T::staticMetaObject.className(), name);
  return found;
}

// Chooses an entry of a drop-down list as the user does: the list shows it, then reports it.
void choose(QComboBox* box, int index);

// An instant given in universal time.
platform::TimeStamp utc(int year, int month, int day, int hour, int minute, int second);

// The UTF-8 text of a Qt string, for comparisons with the engine's texts.
std::string utf8(const QString& text);

}  // namespace tavik::ui::testing
