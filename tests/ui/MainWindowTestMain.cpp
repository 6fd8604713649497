// Runs the main window's test classes in one program, each on a fresh window.
#include <QApplication>

int runMainWindowTests(int argc, char** argv);
int runOptionsMenuTests(int argc, char** argv);
int runLanguageTests(int argc, char** argv);
int runSettingsCommandsTests(int argc, char** argv);
int runDialogFoldersTests(int argc, char** argv);

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int failures = 0;
  for (auto run : {runMainWindowTests, runOptionsMenuTests, runLanguageTests,
                   runSettingsCommandsTests, runDialogFoldersTests}) {
    failures += run(argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
