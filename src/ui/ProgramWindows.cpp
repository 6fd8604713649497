#include "ui/ProgramWindows.h"

#include <QApplication>

#include "engine/Engine.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/PosixFileSystem.h"
#include "platform/ProgramLocation.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"
#include "ui/CatalogueTranslator.h"
#include "ui/EngineUserInterface.h"
#include "ui/QtDialogService.h"
#include "ui/QtText.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

namespace tavik::ui {

int RunWindows(int& argc, char** argv, const CommandLine& line, const std::string& programName) {
  platform::PosixFileSystem fs;
  // Set to the system's language before any window exists.
  i18n::Translator translator(fs, platform::ProgramDirectory());
  const i18n::ScopedTranslator messages(translator);

  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
  CatalogueTranslator windowTexts(translator);
  QCoreApplication::installTranslator(&windowTexts);

  QtDialogService dialogs;
  EngineUserInterface userInterface(dialogs);
  engine::Engine engine(fs, userInterface);
  settings::Settings settings(fs, engine.options);

  TForm1 form1({engine, settings, translator, dialogs, settings::DefaultSettingsPath(fs)});
  userInterface.setParentWindow(&form1);
  TForm2 form2;
  form2.attach(translator);
  TForm3 form3;
  form3.attach(engine.options);
  TForm4 form4;
  form4.attach(engine.run, dialogs);
  // Closing the main window ends the program, also while another window is open.
  for (QWidget* window : {static_cast<QWidget*>(&form2), static_cast<QWidget*>(&form3),
                          static_cast<QWidget*>(&form4)}) {
    window->setAttribute(Qt::WA_QuitOnClose, false);
  }
  userInterface.setShowProgress([&form4] { form4.show(); });
  form1.setCompanionWindows({&form2, &form3, &form4});

  form1.EvaluateCommandLine(line, pathText(programName));
  form1.show();
  return QApplication::exec();
}

}  // namespace tavik::ui
