/*
 * Runs the program with its windows. The file system, translator, engine and settings are created
 * first, then the main window and its three companion windows, which are wired to the engine's run
 * state and options. Qt's message loop runs last. Every object lives on this function's stack
 * until the loop ends.
 */
#include "ui/ProgramWindows.h"

#include <QApplication>
#include <algorithm>

#include "engine/Engine.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/DiskFileSystem.h"
#include "platform/ProgramLocation.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"
#include "ui/AboutWindow.h"
#include "ui/CatalogueTranslator.h"
#include "ui/EngineUserInterface.h"
#include "ui/IncreaseTimeDialog.h"
#include "ui/MainWindow.h"
#include "ui/ProgressWindow.h"
#include "ui/QtDialogService.h"
#include "ui/QtText.h"
#include "ui/WindowSetup.h"

namespace tavik::ui {

int RunWindows(int& argc, char** argv, const engine::CommandLine& line,
               const std::string& programName) {
  // The same file system object serves the translator, the engine and the settings.
  platform::DiskFileSystem fs;
  // Set to the system's language before any window exists.
  i18n::Translator translator(fs, platform::ProgramDirectory());
  const i18n::ScopedTranslator messages(translator);

  // The application object is created after the translator, so the language is chosen before any
  // window exists.
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
  installProgramLook();
  CatalogueTranslator windowTexts(translator);
  // Lets Qt's own window texts be translated through the same catalogue.
  QCoreApplication::installTranslator(&windowTexts);

  QtDialogService dialogs;
  EngineUserInterface userInterface(dialogs);
  engine::Engine engine(fs, userInterface);
  // The settings are bound to the engine's options, which they read and write.
  settings::Settings settings(fs, engine.options);

  MainWindow mainWindow(
      {engine, userInterface, settings, translator, dialogs, settings::DefaultSettingsPath(fs)});
  // The depth the settings read at start-up name holds for the session.
  platform::ReadAhead readAhead(
      static_cast<std::size_t>(std::clamp(engine.options.OptReadAhead, 0, engine::kMaxReadAhead)));
  // The engine keeps a pointer to this local, which lives until the message loop has returned.
  engine.readAhead = &readAhead;
  userInterface.setParentWindow(&mainWindow);
  // Locals are destroyed in reverse order, so these windows go before the main window, engine,
  // dialogs and translator they refer to.
  AboutWindow aboutWindow;
  aboutWindow.attach(translator);
  IncreaseTimeDialog increaseTimeDialog;
  increaseTimeDialog.attach(engine.options);
  ProgressWindow progressWindow;
  progressWindow.attach(engine.run, dialogs);
  // Closing the main window ends the program, also while another window is open.
  for (QWidget* window :
       {static_cast<QWidget*>(&aboutWindow), static_cast<QWidget*>(&increaseTimeDialog),
        static_cast<QWidget*>(&progressWindow)}) {
    window->setAttribute(Qt::WA_QuitOnClose, false);
  }
  // The engine's interface shows the progress window through this callback.
  userInterface.setShowProgress([&progressWindow] { progressWindow.show(); });
  mainWindow.setCompanionWindows({&aboutWindow, &increaseTimeDialog, &progressWindow});

  // The command line is evaluated before the main window is shown.
  mainWindow.EvaluateCommandLine(line, pathText(programName));
  mainWindow.show();
  return QApplication::exec();
}

}  // namespace tavik::ui
