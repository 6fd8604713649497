// The main window's menus: File, Edit, Options and "?".
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "i18n/Tr.h"
#include "ui/Unit1.h"

namespace tavik::ui {

using i18n::trNoop;

QAction* TForm1::addItem(QMenu* menu, const char* name, std::string_view caption,
                         const QKeySequence& shortcut) {
  QAction* item = menu->addAction(QString());
  item->setObjectName(QString::fromLatin1(name));
  m_design.add(item, "text", caption);
  item->setShortcut(shortcut);
  return item;
}

QAction* TForm1::addHeader(QMenu* menu, const char* name, std::string_view caption) {
  QAction* header = addItem(menu, name, caption);
  header->setEnabled(false);
  return header;
}

QAction* TForm1::addCheckItem(QMenu* menu, const char* name, std::string_view caption,
                              void (TForm1::*handler)(), const QKeySequence& shortcut) {
  QAction* item = addItem(menu, name, caption, shortcut);
  item->setCheckable(true);
  connect(item, &QAction::triggered, this, [this, item, handler] {
    // Qt has already toggled the mark; the handler decides it, whoever runs the handler.
    item->setChecked(!item->isChecked());
    (this->*handler)();
  });
  return item;
}

QMenu* TForm1::addSubmenu(QMenu* menu, const char* name, std::string_view caption) {
  QMenu* submenu = menu->addMenu(QString());
  submenu->setObjectName(QString::fromLatin1(name));
  submenu->menuAction()->setObjectName(QString::fromLatin1(name));
  m_design.add(submenu->menuAction(), "text", caption);
  return submenu;
}

void TForm1::createFileMenu() {
  FileMenu = menuBar()->addMenu(QString());
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  m_design.add(FileMenu->menuAction(), "text", trNoop("&File"));
  OpenFileDate = addItem(FileMenu, "OpenFileDate", trNoop("Open &file..."), QKeySequence("Ctrl+O"));
  OpenDirDate =
      addItem(FileMenu, "OpenDirDate", trNoop("Open &directory..."), QKeySequence("Ctrl+Shift+O"));
  SaveDate = addItem(FileMenu, "SaveDate", trNoop("&Save date"), QKeySequence("Ctrl+S"));
  FileMenu->addSeparator();
  LoadSettings = addItem(FileMenu, "LoadSettings", trNoop("Load settings..."));
  SaveSettings = addItem(FileMenu, "SaveSettings", trNoop("Save settings..."));
  DefaultSettings = addItem(FileMenu, "DefaultSettings", trNoop("Reset settings to default"));
  FileMenu->addSeparator();
  Quit = addItem(FileMenu, "Quit", trNoop("&Exit"), QKeySequence("Alt+F4"));

  connect(OpenFileDate, &QAction::triggered, this, &TForm1::OpenFileDateClick);
  connect(OpenDirDate, &QAction::triggered, this, &TForm1::OpenDirDateClick);
  connect(SaveDate, &QAction::triggered, this, &TForm1::SaveDateClick);
  connect(LoadSettings, &QAction::triggered, this, &TForm1::LoadSettingsClick);
  connect(SaveSettings, &QAction::triggered, this, &TForm1::SaveSettingsClick);
  connect(DefaultSettings, &QAction::triggered, this, &TForm1::DefaultSettingsClick);
  connect(Quit, &QAction::triggered, this, &TForm1::QuitClick);
}

void TForm1::createEditMenu() {
  ToolsMenu = menuBar()->addMenu(QString());
  ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
  m_design.add(ToolsMenu->menuAction(), "text", trNoop("&Edit"));
  QMenu* m = ToolsMenu;
  ToolsUndo = addItem(m, "ToolsUndo", trNoop("Undo..."), QKeySequence("Ctrl+Z"));
  m->addSeparator();
  ToolsRemember = addHeader(m, "ToolsRemember", trNoop("Remember functions:"));
  RememberDates = addItem(m, "RememberDates", trNoop("Remember dates for &multiple files..."),
                          QKeySequence("Ctrl+Shift+M"));
  RememberDatesRecursive =
      addItem(m, "RememberDatesRecursive",
              trNoop("Remember dates for directory contents (&recursively)..."),
              QKeySequence("Ctrl+Shift+R"));
  SaveDates =
      addItem(m, "SaveDates", trNoop("&Save remembered dates"), QKeySequence("Ctrl+Shift+S"));
  ExportRemDatesCSV =
      addItem(m, "ExportRemDatesCSV", trNoop("Export remembered dates to CSV file..."),
              QKeySequence("Ctrl+Shift+E"));
  ForgetDates =
      addItem(m, "ForgetDates", trNoop("Forget remembered &dates"), QKeySequence("Ctrl+Shift+D"));
  m->addSeparator();
  ToolsEdit = addHeader(m, "ToolsEdit", trNoop("Edit functions:"));
  SetDates =
      addItem(m, "SetDates", trNoop("Set dates for multiple files..."), QKeySequence("Ctrl+M"));
  SetDatesRecursive =
      addItem(m, "SetDatesRecursive", trNoop("Set dates for directory contents (recursively)..."),
              QKeySequence("Ctrl+R"));
  OptAdvanced = addHeader(m, "OptAdvanced", trNoop("Advanced settings (choose before):"));
  OptMainTime = addCheckItem(m, "OptMainTime", trNoop("- based on main window date"),
                             &TForm1::OptMainTimeClick);
  OptOriginalTime =
      addCheckItem(m, "OptOriginalTime", trNoop("- based on &original file date (disabled)"),
                   &TForm1::OptOriginalTimeClick, QKeySequence("Ctrl+T"));
  OptIncreaseTime =
      addCheckItem(m, "OptIncreaseTime", trNoop("- increase timestamp per file (disabled)..."),
                   &TForm1::OptIncreaseTimeClick, QKeySequence("Ctrl+I"));
  m->addSeparator();
  ToolsCSV = addHeader(m, "ToolsCSV", trNoop("CSV file functions (comma-separated values):"));
  ImportCSV = addItem(m, "ImportCSV", trNoop("Import dates for multiple files from CSV file..."),
                      QKeySequence("Ctrl+Shift+I"));
  ExportCSV = addItem(m, "ExportCSV",
                      trNoop("Export dates for directory contents (recursively) to CSV file..."),
                      QKeySequence("Ctrl+Shift+X"));
  m->addSeparator();
  ToolsDir = addHeader(m, "ToolsDir", trNoop("Directory functions:"));
  SetDirDatesNewestFile =
      addItem(m, "SetDirDatesNewestFile",
              trNoop("Set directory dates (recursively), each to its newest file..."));
  SetDirDatesOldestFile =
      addItem(m, "SetDirDatesOldestFile",
              trNoop("Set directory dates (recursively), each to its oldest file..."));
  OptAdvanced2 = addHeader(m, "OptAdvanced2", trNoop("Advanced settings (choose before):"));
  OptNewestSubdir =
      addCheckItem(m, "OptNewestSubdir",
                   trNoop("- also consider subdirs when looking for newest/oldest file (disabled)"),
                   &TForm1::OptNewestSubdirClick);
  OptMainTime2 = addCheckItem(m, "OptMainTime2",
                              trNoop("- if no file present, set main window date (disabled)"),
                              &TForm1::OptMainTime2Click);
  m->addSeparator();
  ToolsCopy = addHeader(m, "ToolsCopy", trNoop("Copy functions:"));
  CopyDates =
      addItem(m, "CopyDates", trNoop("Copy dates from one directory (recursively) to another..."));
  CopyDatesNameSize =
      addItem(m, "CopyDatesNameSize",
              trNoop("Copy dates from one directory (by filename/size) to another..."));

  OptMainTime->setChecked(true);
}

void TForm1::createOptionsMenu() {
  OptionsMenu = menuBar()->addMenu(QString());
  OptionsMenu->setObjectName(QStringLiteral("OptionsMenu"));
  m_design.add(OptionsMenu->menuAction(), "text", trNoop("&Options"));
  QMenu* m = OptionsMenu;

  OptBasic = addHeader(m, "OptBasic", trNoop("Basic settings:"));
  OptChangeDate =
      addCheckItem(m, "OptChangeDate", trNoop("- Change date"), &TForm1::OptChangeDateClick);
  OptChangeTime =
      addCheckItem(m, "OptChangeTime", trNoop("- Change time"), &TForm1::OptChangeTimeClick);
  OptHidden = addCheckItem(m, "OptHidden", trNoop("- Process hidden files"),
                           &TForm1::OptHiddenClick, QKeySequence("Ctrl+H"));
  OptSystem = addCheckItem(m, "OptSystem", trNoop("- Process system files"),
                           &TForm1::OptSystemClick, QKeySequence("Ctrl+Y"));
  OptWriteProtected =
      addCheckItem(m, "OptWriteProtected", trNoop("- Process write-protected files"),
                   &TForm1::OptWriteProtectedClick, QKeySequence("Ctrl+W"));
  OptSetDirCreateTime =
      addCheckItem(m, "OptSetDirCreateTime", trNoop("- Directories: Additionally set created date"),
                   &TForm1::OptSetDirCreateTimeClick, QKeySequence("Ctrl+Shift+C"));
  m->addSeparator();

  OptSource = addHeader(m, "OptSource", trNoop("Source date:"));
  OptSource_Created =
      addCheckItem(m, "OptSource_Created", trNoop("- Created"), &TForm1::OptSource_CreatedClick);
  OptSource_Modified =
      addCheckItem(m, "OptSource_Modified", trNoop("- Modified"), &TForm1::OptSource_ModifiedClick);
  OptSource_Access =
      addCheckItem(m, "OptSource_Access", trNoop("- Last access"), &TForm1::OptSource_AccessClick);
  QMenu* sourceExif = addSubmenu(m, "OptSource_EXIF", trNoop("- EXIF image date"));
  OptSource_EXIF = sourceExif->menuAction();
  OptSource_EXIF->setCheckable(true);
  OptSource_EXIF_DateTime =
      addCheckItem(sourceExif, "OptSource_EXIF_DateTime", trNoop("- Date Time"),
                   &TForm1::OptSource_EXIF_DateTimeClick);
  OptSource_EXIF_DateTimeOriginal =
      addCheckItem(sourceExif, "OptSource_EXIF_DateTimeOriginal", trNoop("- Date Time Original"),
                   &TForm1::OptSource_EXIF_DateTimeOriginalClick);
  OptSource_EXIF_DateTimeDigitized =
      addCheckItem(sourceExif, "OptSource_EXIF_DateTimeDigitized", trNoop("- Date Time Digitized"),
                   &TForm1::OptSource_EXIF_DateTimeDigitizedClick);
  OptSource_EachTarget = addCheckItem(m, "OptSource_EachTarget",
                                      trNoop("- Each selected target date (allows multi-select)"),
                                      &TForm1::OptSource_EachTargetClick);
  m->addSeparator();

  OptTarget = addHeader(m, "OptTarget", trNoop("Target date:"));
  OptTarget_Source = addCheckItem(m, "OptTarget_Source", trNoop("- Same as source date"),
                                  &TForm1::OptTarget_SourceClick);
  OptTarget_Created =
      addCheckItem(m, "OptTarget_Created", trNoop("- Created"), &TForm1::OptTarget_CreatedClick);
  OptTarget_Modified =
      addCheckItem(m, "OptTarget_Modified", trNoop("- Modified"), &TForm1::OptTarget_ModifiedClick);
  OptTarget_Access =
      addCheckItem(m, "OptTarget_Access", trNoop("- Last access"), &TForm1::OptTarget_AccessClick);
  QMenu* targetExif = addSubmenu(m, "OptTarget_EXIF", trNoop("- EXIF image date"));
  OptTarget_EXIF = targetExif->menuAction();
  OptTarget_EXIF->setCheckable(true);
  OptTarget_EXIF_DateTime =
      addCheckItem(targetExif, "OptTarget_EXIF_DateTime", trNoop("- Date Time"),
                   &TForm1::OptTarget_EXIF_DateTimeClick);
  OptTarget_EXIF_DateTimeOriginal =
      addCheckItem(targetExif, "OptTarget_EXIF_DateTimeOriginal", trNoop("- Date Time Original"),
                   &TForm1::OptTarget_EXIF_DateTimeOriginalClick);
  OptTarget_EXIF_DateTimeDigitized =
      addCheckItem(targetExif, "OptTarget_EXIF_DateTimeDigitized", trNoop("- Date Time Digitized"),
                   &TForm1::OptTarget_EXIF_DateTimeDigitizedClick);
  OptTarget_SelectAll = addCheckItem(m, "OptTarget_SelectAll", trNoop("- Select all target dates"),
                                     &TForm1::OptTarget_SelectAllClick);
  m->addSeparator();

  OptAdvanced3 = addHeader(m, "OptAdvanced3", trNoop("Advanced settings:"));
  OptUndo = addCheckItem(m, "OptUndo", trNoop("- Enable undo"), &TForm1::OptUndoClick,
                         QKeySequence("Ctrl+U"));
  OptErrDetails =
      addCheckItem(m, "OptErrDetails", trNoop("- Enable detailed error logging (log each file)"),
                   &TForm1::OptErrDetailsClick, QKeySequence("Ctrl+E"));
  OptLogDetails =
      addCheckItem(m, "OptLogDetails", trNoop("- Enable detailed process logging (log each file)"),
                   &TForm1::OptLogDetailsClick, QKeySequence("Ctrl+L"));
  m->addSeparator();

  OptExpert = addHeader(m, "OptExpert", trNoop("Expert settings:"));
  QMenu* conversion =
      addSubmenu(m, "OptFtConversion", trNoop("- File time conversion algorithm..."));
  OptFtConversion = conversion->menuAction();
  OptFtConversion_DEFAULT =
      addCheckItem(conversion, "OptFtConversion_DEFAULT", trNoop("- System default"),
                   &TForm1::OptFtConversion_DEFAULTClick);
  OptFtConversion_FileTimeToLocalFileTime =
      addCheckItem(conversion, "OptFtConversion_FileTimeToLocalFileTime",
                   trNoop("- FileTimeToLocalFileTime (Win95-Vista)"),
                   &TForm1::OptFtConversion_FileTimeToLocalFileTimeClick);
  OptFtConversion_SystemTimeToTzSpecificLocalTime =
      addCheckItem(conversion, "OptFtConversion_SystemTimeToTzSpecificLocalTime",
                   trNoop("- SystemTimeToTzSpecificLocalTime (Win7+)"),
                   &TForm1::OptFtConversion_SystemTimeToTzSpecificLocalTimeClick);
  OptToolsSetDirTime = addCheckItem(m, "OptToolsSetDirTime",
                                    trNoop("- On all edit functions, also set directory date"),
                                    &TForm1::OptToolsSetDirTimeClick, QKeySequence("Ctrl+D"));
  OptFilesFirst =
      addCheckItem(m, "OptFilesFirst", trNoop("- Increase: Files first, then subdirectories"),
                   &TForm1::OptFilesFirstClick, QKeySequence("Ctrl+F"));
  OptBreadthFirst = addCheckItem(
      m, "OptBreadthFirst", trNoop("- Increase: Breadth first search (instead of depth first)"),
      &TForm1::OptBreadthFirstClick, QKeySequence("Ctrl+B"));
  m->addSeparator();
  OptSaveSettings = addCheckItem(m, "OptSaveSettings", trNoop("- Save settings on exit"),
                                 &TForm1::OptSaveSettingsClick, QKeySequence("Ctrl+Q"));

  // The marks of the design; the loaded options replace them at start.
  for (QAction* item : {OptChangeDate, OptChangeTime, OptHidden, OptSource_Modified,
                        OptTarget_Modified, OptUndo, OptErrDetails, OptFtConversion_DEFAULT}) {
    item->setChecked(true);
  }
}

void TForm1::createHelpMenu() {
  HelpMenu = menuBar()->addMenu(QString());
  HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
  m_design.add(HelpMenu->menuAction(), "text", trNoop("&?"));
  OptLang = addHeader(HelpMenu, "OptLang", trNoop("Language:"));
  OptLang_DEFAULT = addCheckItem(HelpMenu, "OptLang_DEFAULT", trNoop("- System default"),
                                 &TForm1::OptLang_DEFAULTClick);
  OptLang_EN = addCheckItem(HelpMenu, "OptLang_EN", trNoop("- English"), &TForm1::OptLang_ENClick);
  OptLang_DE = addCheckItem(HelpMenu, "OptLang_DE", trNoop("- German"), &TForm1::OptLang_DEClick);
  HelpMenu->addSeparator();
  About = addItem(HelpMenu, "About", trNoop("a&bout..."), QKeySequence(Qt::Key_F1));
  connect(About, &QAction::triggered, this, &TForm1::AboutClick);

  OptLang_DEFAULT->setChecked(true);
}

void TForm1::defineItemGroups() {
  const std::vector<std::vector<QAction*>> groups = {
      {OptSource_Created, OptSource_Modified, OptSource_Access, OptSource_EXIF},
      {OptSource_EXIF_DateTime, OptSource_EXIF_DateTimeOriginal, OptSource_EXIF_DateTimeDigitized},
      {OptFtConversion_DEFAULT, OptFtConversion_FileTimeToLocalFileTime,
       OptFtConversion_SystemTimeToTzSpecificLocalTime},
      {OptLang_DEFAULT, OptLang_EN, OptLang_DE},
      {OptMainTime, OptOriginalTime},
  };
  for (const auto& group : groups) {
    for (QAction* item : group) m_radioGroups[item] = group;
  }

  using engine::OptionSet;
  m_namedItems = {
      {OptSource_EachTarget, &OptionSet::OptSource_EachTarget},
      {OptSource_Created, &OptionSet::OptSource_Created},
      {OptSource_Modified, &OptionSet::OptSource_Modified},
      {OptSource_Access, &OptionSet::OptSource_Access},
      {OptSource_EXIF_DateTime, &OptionSet::OptSource_EXIF_DateTime},
      {OptSource_EXIF_DateTimeOriginal, &OptionSet::OptSource_EXIF_DateTimeOriginal},
      {OptSource_EXIF_DateTimeDigitized, &OptionSet::OptSource_EXIF_DateTimeDigitized},
      {OptTarget_Source, &OptionSet::OptTarget_Source},
      {OptTarget_Created, &OptionSet::OptTarget_Created},
      {OptTarget_Modified, &OptionSet::OptTarget_Modified},
      {OptTarget_Access, &OptionSet::OptTarget_Access},
      {OptTarget_EXIF_DateTime, &OptionSet::OptTarget_EXIF_DateTime},
      {OptTarget_EXIF_DateTimeOriginal, &OptionSet::OptTarget_EXIF_DateTimeOriginal},
      {OptTarget_EXIF_DateTimeDigitized, &OptionSet::OptTarget_EXIF_DateTimeDigitized},
      {OptHidden, &OptionSet::OptHidden},
      {OptSystem, &OptionSet::OptSystem},
      {OptWriteProtected, &OptionSet::OptWriteProtected},
      {OptUndo, &OptionSet::OptUndo},
      {OptErrDetails, &OptionSet::OptErrDetails},
      {OptLogDetails, &OptionSet::OptLogDetails},
      {OptSetDirCreateTime, &OptionSet::OptSetDirCreateTime},
  };
}

std::array<QAction*, 6> TForm1::sourceItems() const {
  return {OptSource_Created,
          OptSource_Modified,
          OptSource_Access,
          OptSource_EXIF_DateTime,
          OptSource_EXIF_DateTimeOriginal,
          OptSource_EXIF_DateTimeDigitized};
}

std::array<QAction*, 6> TForm1::targetItems() const {
  return {OptTarget_Created,
          OptTarget_Modified,
          OptTarget_Access,
          OptTarget_EXIF_DateTime,
          OptTarget_EXIF_DateTimeOriginal,
          OptTarget_EXIF_DateTimeDigitized};
}

}  // namespace tavik::ui
