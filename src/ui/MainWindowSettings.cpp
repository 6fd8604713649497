// The File menu's settings commands: loading, saving and resetting the option set.
#include <QAction>

#include "i18n/Tr.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLocation.h"
#include "ui/EngineUserInterface.h"
#include "ui/FileFilter.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace tavik::ui {

// A failed read shows the reset message. A version other than kSettingsVersion only warns, and the
// loaded values stay. In every case the option set is then pushed into the menus.
void MainWindow::loadUserSettings(const std::string& fileName) {
  if (!m_settings.ReadSettingsFile(fileName, settings::LanguageKey::LeftOut)) {
    showMessage(
        qtText(i18n::tr("Invalid settings file!\r\nSettings have been reset to default values.")));
  } else if (m_settings.lastReadVersion() != settings::kSettingsVersion) {
    m_dialogs.message(
        this, QString::fromLatin1(kApplicationTitle),
        qtText(i18n::tr("Caution! Your settings file was created by a different Tavik version! "
                        "Please consider updating Tavik.\r\n\r\nHowever, the file was loaded, "
                        "but may lead to unexpected results in this version of Tavik. You have "
                        "been warned.")),
        MessageKind::Warning, Buttons::Ok);
  }
  ShowOptions(OptionsDirection::Show);
}

void MainWindow::LoadSettingsClick() {
  const QString file = askOpenFile(settings::DialogFolder::SettingsFile, m_titles.openIni,
                                   QtFileFilter(qtText(i18n::tr(".ini files (*.ini)|*.ini"))));
  // An empty name means the dialog was cancelled.
  if (!file.isEmpty()) loadUserSettings(pathBytes(file));
}

void MainWindow::SaveSettingsClick() {
  const QString file =
      askSaveFile(settings::DialogFolder::SettingsFile, m_titles.saveIni,
                  QtFileFilter(qtText(i18n::tr(".ini files (*.ini)|*.ini"))), QString());
  // A cancelled dialog writes nothing. The name given gets the .ini extension through
  // WithIniExtension.
  if (file.isEmpty()) return;
  // A file that was not written must not pass for saved settings.
  if (!m_settings.WriteSettingsFile(settings::WithIniExtension(pathBytes(file)),
                                    settings::LanguageKey::LeftOut)) {
    showMessage(qtText(i18n::tr(
        "Cannot save the file. Please make sure the medium is not write-protected (e.g. CD-ROM?) "
        "!")));
  }
}

void MainWindow::DefaultSettingsClick() {
  // No file: every option takes its default.
  static_cast<void>(m_settings.ReadSettingsFile("", settings::LanguageKey::Included));
  // Shows the defaults in the menus and lists. Unlike loading a user file, this read includes the
  // language key.
  ShowOptions(OptionsDirection::Show);
}

}  // namespace tavik::ui
