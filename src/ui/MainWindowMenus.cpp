// The main window's menus: File, Edit, Options and "?".
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cassert>

#include "engine/OptionTable.h"
#include "i18n/Tr.h"
#include "ui/MainWindow.h"

namespace tavik::ui {
namespace {

using engine::OptionMenuItem;
using engine::OptionSet;
using i18n::trNoop;

// Builds the QString from the view's data pointer and explicit size rather than a terminator,
// because a std::string_view need not end in a null byte. Each byte becomes the character of the
// same code (0 to 255), so names should stay plain ASCII to match what findChild is later given.
QString latin1Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

// Shared base of the item builders. It creates the action, names it so defineItemGroups can find
// it with findChild, registers its caption with m_design and sets the shortcut. A
// default-constructed QKeySequence leaves the item with no shortcut.
QAction* MainWindow::addItem(QMenu* menu, std::string_view name, std::string_view caption,
                             const QKeySequence& shortcut) {
  // The action is created with empty text; this function never sets the visible text itself and
  // only passes the caption to m_design under the "text" property.
  QAction* item = menu->addAction(QString());
  item->setObjectName(latin1Name(name));
  m_design.add(item, "text", caption);
  item->setShortcut(shortcut);
  return item;
}

// Section headings are ordinary actions, disabled so they cannot be chosen. Their names, such as
// "OptBasic", exist only to label them; no handler is attached.
void MainWindow::addHeader(QMenu* menu, const char* name, std::string_view caption) {
  addItem(menu, name, caption)->setEnabled(false);
}

// For plain commands: every triggered signal calls the given member function on this window, with
// no arguments.
QAction* MainWindow::addCommandItem(QMenu* menu, std::string_view name, std::string_view caption,
                                    void (MainWindow::*handler)(), const QKeySequence& shortcut) {
  QAction* item = addItem(menu, name, caption, shortcut);
  // The pointer-to-member overload of connect is used, so a handler with a wrong signature fails
  // at compile time instead of at run time.
  connect(item, &QAction::triggered, this, handler);
  return item;
}

// For option items with a check mark. The click only asks the handler to act; the mark's state is
// left for the handler to decide.
QAction* MainWindow::addCheckItem(QMenu* menu, std::string_view name, std::string_view caption,
                                  void (MainWindow::*handler)(), const QKeySequence& shortcut) {
  QAction* item = addItem(menu, name, caption, shortcut);
  item->setCheckable(true);
  // The item and handler are captured by value. The item is owned by its menu, so this connection
  // ends when the item is destroyed.
  connect(item, &QAction::triggered, this, [this, item, handler] {
    // Qt has already toggled the mark; the handler decides it, whoever runs the handler.
    item->setChecked(!item->isChecked());
    (this->*handler)();
  });
  return item;
}

// Adds a submenu whose title lives on its menuAction, the action that appears in the parent menu.
// It is named and registered with m_design the same way as a plain item.
QMenu* MainWindow::addSubmenu(QMenu* menu, const char* name, std::string_view caption) {
  QMenu* submenu = menu->addMenu(QString());
  submenu->setObjectName(QString::fromLatin1(name));
  // The same name is given to the QMenu and to its action. findChild<QAction*> only matches the
  // action, so a name lookup for an action never returns the menu.
  submenu->menuAction()->setObjectName(QString::fromLatin1(name));
  m_design.add(submenu->menuAction(), "text", caption);
  return submenu;
}

// Items are added in display order, and separators split them into open, settings and exit blocks.
// Each action is stored in its member so other methods can enable it or read it later.
void MainWindow::createFileMenu() {
  QMenu* m = menuBar()->addMenu(QString());
  m->setObjectName(QStringLiteral("FileMenu"));
  // Menu titles go through m_design just like items, so a title is never set directly here either.
  m_design.add(m->menuAction(), "text", trNoop("&File"));
  OpenFileDate = addCommandItem(m, "OpenFileDate", trNoop("Open &file..."),
                                &MainWindow::OpenFileDateClick, QKeySequence("Ctrl+O"));
  OpenDirDate = addCommandItem(m, "OpenDirDate", trNoop("Open &directory..."),
                               &MainWindow::OpenDirDateClick, QKeySequence("Ctrl+Shift+O"));
  SaveDate = addCommandItem(m, "SaveDate", trNoop("&Save date"), &MainWindow::SaveDateClick,
                            QKeySequence("Ctrl+S"));
  m->addSeparator();
  LoadSettings =
      addCommandItem(m, "LoadSettings", trNoop("Load settings..."), &MainWindow::LoadSettingsClick);
  SaveSettings =
      addCommandItem(m, "SaveSettings", trNoop("Save settings..."), &MainWindow::SaveSettingsClick);
  DefaultSettings = addCommandItem(m, "DefaultSettings", trNoop("Reset settings to default"),
                                   &MainWindow::DefaultSettingsClick);
  m->addSeparator();
  // Each shortcut in these four menus is different from all the others. A new shortcut has to
  // avoid every one already used, including those in other menus; Ctrl+S and Ctrl+Shift+S, for
  // example, are separate items.
  Quit = addCommandItem(m, "Quit", trNoop("&Exit"), &MainWindow::QuitClick, QKeySequence("Alt+F4"));
}

// The Edit menu carries the object name "ToolsMenu", so lookups by name must use that string and
// not the caption.
void MainWindow::createEditMenu() {
  QMenu* m = menuBar()->addMenu(QString());
  m->setObjectName(QStringLiteral("ToolsMenu"));
  m_design.add(m->menuAction(), "text", trNoop("&Edit"));
  ToolsUndo = addCommandItem(m, "ToolsUndo", trNoop("Undo..."), &MainWindow::ToolsUndoClick,
                             QKeySequence("Ctrl+Z"));
  m->addSeparator();
  // Headings split the menu into groups; the items after each heading, up to the next separator or
  // heading, belong to it.
  addHeader(m, "ToolsRemember", trNoop("Remember functions:"));
  RememberDates =
      addCommandItem(m, "RememberDates", trNoop("Remember dates for &multiple files..."),
                     &MainWindow::RememberDatesClick, QKeySequence("Ctrl+Shift+M"));
  RememberDatesRecursive =
      addCommandItem(m, "RememberDatesRecursive",
                     trNoop("Remember dates for directory contents (&recursively)..."),
                     &MainWindow::RememberDatesRecursiveClick, QKeySequence("Ctrl+Shift+R"));
  SaveDates = addCommandItem(m, "SaveDates", trNoop("&Save remembered dates"),
                             &MainWindow::SaveDatesClick, QKeySequence("Ctrl+Shift+S"));
  ExportRemDatesCSV =
      addCommandItem(m, "ExportRemDatesCSV", trNoop("Export remembered dates to CSV file..."),
                     &MainWindow::ExportRemDatesCSVClick, QKeySequence("Ctrl+Shift+E"));
  ForgetDates = addCommandItem(m, "ForgetDates", trNoop("Forget remembered &dates"),
                               &MainWindow::ForgetDatesClick, QKeySequence("Ctrl+Shift+D"));
  m->addSeparator();
  addHeader(m, "ToolsEdit", trNoop("Edit functions:"));
  SetDates = addCommandItem(m, "SetDates", trNoop("Set dates for multiple files..."),
                            &MainWindow::SetDatesClick, QKeySequence("Ctrl+M"));
  SetDatesRecursive = addCommandItem(m, "SetDatesRecursive",
                                     trNoop("Set dates for directory contents (recursively)..."),
                                     &MainWindow::SetDatesRecursiveClick, QKeySequence("Ctrl+R"));
  // Some check items here use literal names, others names from OptionMenuItem. Only names that
  // appear as a menuItem in kOptionTable are tied to option flags by defineItemGroups.
  addHeader(m, "OptAdvanced", trNoop("Advanced settings (choose before):"));
  // Named with a literal "OptMainTime", unlike the next item. defineItemGroups still pairs it with
  // OptOriginalTime as one radio group, through the member pointer.
  OptMainTime = addCheckItem(m, "OptMainTime", trNoop("- based on main window date"),
                             &MainWindow::OptMainTimeClick);
  // For a name built by OptionMenuItem, defineItemGroups looks up the matching menuItem of
  // kOptionTable by object name. If the two names differ, the assert there fires.
  OptOriginalTime = addCheckItem(m, OptionMenuItem(&OptionSet::OptOriginalTime),
                                 trNoop("- based on &original file date (disabled)"),
                                 &MainWindow::OptOriginalTimeClick, QKeySequence("Ctrl+T"));
  OptIncreaseTime =
      addCheckItem(m, "OptIncreaseTime", trNoop("- increase timestamp per file (disabled)..."),
                   &MainWindow::OptIncreaseTimeClick, QKeySequence("Ctrl+I"));
  m->addSeparator();
  addHeader(m, "ToolsCSV", trNoop("CSV file functions (comma-separated values):"));
  ImportCSV =
      addCommandItem(m, "ImportCSV", trNoop("Import dates for multiple files from CSV file..."),
                     &MainWindow::ImportCSVClick, QKeySequence("Ctrl+Shift+I"));
  ExportCSV = addCommandItem(
      m, "ExportCSV", trNoop("Export dates for directory contents (recursively) to CSV file..."),
      &MainWindow::ExportCSVClick, QKeySequence("Ctrl+Shift+X"));
  m->addSeparator();
  addHeader(m, "ToolsDir", trNoop("Directory functions:"));
  SetDirDatesNewestFile =
      addCommandItem(m, "SetDirDatesNewestFile",
                     trNoop("Set directory dates (recursively), each to its newest file..."),
                     &MainWindow::SetDirDatesNewestFileClick);
  SetDirDatesOldestFile =
      addCommandItem(m, "SetDirDatesOldestFile",
                     trNoop("Set directory dates (recursively), each to its oldest file..."),
                     &MainWindow::SetDirDatesOldestFileClick);
  addHeader(m, "OptAdvanced2", trNoop("Advanced settings (choose before):"));
  OptNewestSubdir =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptLatestSubdir),
                   trNoop("- also consider subdirs when looking for newest/oldest file (disabled)"),
                   &MainWindow::OptNewestSubdirClick);
  OptMainTime2 = addCheckItem(m, OptionMenuItem(&OptionSet::OptMainTime2),
                              trNoop("- if no file present, set main window date (disabled)"),
                              &MainWindow::OptMainTime2Click);
  m->addSeparator();
  addHeader(m, "ToolsCopy", trNoop("Copy functions:"));
  CopyDates = addCommandItem(m, "CopyDates",
                             trNoop("Copy dates from one directory (recursively) to another..."),
                             &MainWindow::CopyDatesClick);
  CopyDatesNameSize =
      addCommandItem(m, "CopyDatesNameSize",
                     trNoop("Copy dates from one directory (by filename/size) to another..."),
                     &MainWindow::CopyDatesNameSizeClick);
  m->addSeparator();
  // The three zone commands sit in a submenu instead of the flat list. Its title action is named
  // "ToolsZone" like the submenu itself.
  QMenu* zones = addSubmenu(m, "ToolsZone", trNoop("Time zones of photos (recursively)"));
  ZoneAssign = addCommandItem(zones, "ZoneAssign", trNoop("Assign a zone, keeping clock times..."),
                              &MainWindow::ZoneAssignClick);
  ZoneConvert =
      addCommandItem(zones, "ZoneConvert", trNoop("Convert to a zone, keeping moments..."),
                     &MainWindow::ZoneConvertClick);
  ZoneInfer = addCommandItem(zones, "ZoneInfer", trNoop("Infer each zone from GPS time..."),
                             &MainWindow::ZoneInferClick);
  addHeader(m, "ToolsRename", trNoop("Rename functions:"));
  RenameFiles = addCommandItem(m, "RenameFiles", trNoop("Rename multiple files by their dates..."),
                               &MainWindow::RenameFilesClick);
  RenameFilesRecursive =
      addCommandItem(m, "RenameFilesRecursive",
                     trNoop("Rename directory contents (recursively) by their dates..."),
                     &MainWindow::RenameFilesRecursiveClick);

  // This sets the design mark of the OptMainTime/OptOriginalTime pair. setChecked does not emit
  // triggered, so OptMainTimeClick does not run here.
  OptMainTime->setChecked(true);
}

// Groups of check items under disabled headings: basic, source date, target date, advanced and
// expert settings. Almost every item is tied to an OptionSet flag through OptionMenuItem, which is
// how defineItemGroups later pairs items with kOptionTable rows.
void MainWindow::createOptionsMenu() {
  QMenu* m = menuBar()->addMenu(QString());
  m->setObjectName(QStringLiteral("OptionsMenu"));
  m_design.add(m->menuAction(), "text", trNoop("&Options"));

  addHeader(m, "OptBasic", trNoop("Basic settings:"));
  OptChangeDate = addCheckItem(m, OptionMenuItem(&OptionSet::OptDate), trNoop("- Change date"),
                               &MainWindow::OptChangeDateClick);
  OptChangeTime = addCheckItem(m, OptionMenuItem(&OptionSet::OptTime), trNoop("- Change time"),
                               &MainWindow::OptChangeTimeClick);
  OptHidden =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptHidden), trNoop("- Process hidden files"),
                   &MainWindow::OptHiddenClick, QKeySequence("Ctrl+H"));
  OptSystem =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptSystem), trNoop("- Process system files"),
                   &MainWindow::OptSystemClick, QKeySequence("Ctrl+Y"));
  OptWriteProtected = addCheckItem(m, OptionMenuItem(&OptionSet::OptWriteProtected),
                                   trNoop("- Process write-protected files"),
                                   &MainWindow::OptWriteProtectedClick, QKeySequence("Ctrl+W"));
  OptSetDirCreateTime =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptSetDirCreateTime),
                   trNoop("- Directories: Additionally set created date"),
                   &MainWindow::OptSetDirCreateTimeClick, QKeySequence("Ctrl+Shift+C"));
  m->addSeparator();

  addHeader(m, "OptSource", trNoop("Source date:"));
  OptSource_Created = addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_Created),
                                   trNoop("- Created"), &MainWindow::OptSource_CreatedClick);
  OptSource_Modified = addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_Modified),
                                    trNoop("- Modified"), &MainWindow::OptSource_ModifiedClick);
  OptSource_Access = addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_Access),
                                  trNoop("- Last access"), &MainWindow::OptSource_AccessClick);
  // The EXIF source is a submenu of three variants. Its title action, not a separate item, stands
  // for the EXIF kind in the one-source-at-a-time group.
  QMenu* sourceExif = addSubmenu(m, "OptSource_EXIF", trNoop("- EXIF image date"));
  OptSource_EXIF = sourceExif->menuAction();
  // The title action is made checkable so it can carry a mark like the other sources. No handler
  // is connected to it here, unlike the items built by addCheckItem.
  OptSource_EXIF->setCheckable(true);
  OptSource_EXIF_DateTime =
      addCheckItem(sourceExif, OptionMenuItem(&OptionSet::OptSource_EXIF_DateTime),
                   trNoop("- Date Time"), &MainWindow::OptSource_EXIF_DateTimeClick);
  OptSource_EXIF_DateTimeOriginal = addCheckItem(
      sourceExif, OptionMenuItem(&OptionSet::OptSource_EXIF_DateTimeOriginal),
      trNoop("- Date Time Original"), &MainWindow::OptSource_EXIF_DateTimeOriginalClick);
  OptSource_EXIF_DateTimeDigitized = addCheckItem(
      sourceExif, OptionMenuItem(&OptionSet::OptSource_EXIF_DateTimeDigitized),
      trNoop("- Date Time Digitized"), &MainWindow::OptSource_EXIF_DateTimeDigitizedClick);
  OptSource_FileName = addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_FileName),
                                    trNoop("- File name"), &MainWindow::OptSource_FileNameClick);
  OptNamePattern = addCheckItem(m, "OptNamePattern", trNoop("- Name pattern..."),
                                &MainWindow::OptNamePatternClick);
  OptNameFromFolder =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptNameFromFolder),
                   trNoop("- Date from the folder's name when the file name has none"),
                   &MainWindow::OptNameFromFolderClick);
  OptSource_Takeout =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_Takeout),
                   trNoop("- Google Photos export"), &MainWindow::OptSource_TakeoutClick);
  OptSource_XmpSidecar =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_XmpSidecar), trNoop("- XMP sidecar"),
                   &MainWindow::OptSource_XmpSidecarClick);
  OptSource_Gps = addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_Gps),
                               trNoop("- GPS time (UTC)"), &MainWindow::OptSource_GpsClick);
  OptSource_Earliest =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_Earliest), trNoop("- Earliest date"),
                   &MainWindow::OptSource_EarliestClick);
  // This item takes part in checkedItemSource: while it is checked, that method returns nullptr
  // even if an item source is checked too.
  OptSource_EachTarget = addCheckItem(m, OptionMenuItem(&OptionSet::OptSource_EachTarget),
                                      trNoop("- Each selected target date (allows multi-select)"),
                                      &MainWindow::OptSource_EachTargetClick);
  m->addSeparator();

  addHeader(m, "OptTarget", trNoop("Target date:"));
  OptTarget_Source =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptTarget_Source), trNoop("- Same as source date"),
                   &MainWindow::OptTarget_SourceClick);
  OptTarget_Created = addCheckItem(m, OptionMenuItem(&OptionSet::OptTarget_Created),
                                   trNoop("- Created"), &MainWindow::OptTarget_CreatedClick);
  OptTarget_Modified = addCheckItem(m, OptionMenuItem(&OptionSet::OptTarget_Modified),
                                    trNoop("- Modified"), &MainWindow::OptTarget_ModifiedClick);
  OptTarget_Access = addCheckItem(m, OptionMenuItem(&OptionSet::OptTarget_Access),
                                  trNoop("- Last access"), &MainWindow::OptTarget_AccessClick);
  QMenu* targetExif = addSubmenu(m, "OptTarget_EXIF", trNoop("- EXIF image date"));
  OptTarget_EXIF = targetExif->menuAction();
  OptTarget_EXIF->setCheckable(true);
  OptTarget_EXIF_DateTime =
      addCheckItem(targetExif, OptionMenuItem(&OptionSet::OptTarget_EXIF_DateTime),
                   trNoop("- Date Time"), &MainWindow::OptTarget_EXIF_DateTimeClick);
  OptTarget_EXIF_DateTimeOriginal = addCheckItem(
      targetExif, OptionMenuItem(&OptionSet::OptTarget_EXIF_DateTimeOriginal),
      trNoop("- Date Time Original"), &MainWindow::OptTarget_EXIF_DateTimeOriginalClick);
  OptTarget_EXIF_DateTimeDigitized = addCheckItem(
      targetExif, OptionMenuItem(&OptionSet::OptTarget_EXIF_DateTimeDigitized),
      trNoop("- Date Time Digitized"), &MainWindow::OptTarget_EXIF_DateTimeDigitizedClick);
  // Has a literal name, so it has no row in kOptionTable. Its handler is the only thing that gives
  // it meaning.
  OptTarget_SelectAll = addCheckItem(m, "OptTarget_SelectAll", trNoop("- Select all target dates"),
                                     &MainWindow::OptTarget_SelectAllClick);
  // Not one of the item's own dates, so "Select all target dates" leaves it alone.
  OptTarget_XmpSidecar =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptTarget_XmpSidecar), trNoop("- XMP sidecar"),
                   &MainWindow::OptTarget_XmpSidecarClick);
  m->addSeparator();

  addHeader(m, "OptAdvanced3", trNoop("Advanced settings:"));
  OptUndo = addCheckItem(m, OptionMenuItem(&OptionSet::OptUndo), trNoop("- Enable undo"),
                         &MainWindow::OptUndoClick, QKeySequence("Ctrl+U"));
  OptErrDetails = addCheckItem(m, OptionMenuItem(&OptionSet::OptErrDetails),
                               trNoop("- Enable detailed error logging (log each file)"),
                               &MainWindow::OptErrDetailsClick, QKeySequence("Ctrl+E"));
  OptLogDetails = addCheckItem(m, OptionMenuItem(&OptionSet::OptLogDetails),
                               trNoop("- Enable detailed process logging (log each file)"),
                               &MainWindow::OptLogDetailsClick, QKeySequence("Ctrl+L"));
  OptExifOffsets =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptExifOffsets),
                   trNoop("- EXIF dates with a time zone offset are taken in that offset"),
                   &MainWindow::OptExifOffsetsClick);
  OptAddMissing = addCheckItem(m, OptionMenuItem(&OptionSet::OptAddMissing),
                               trNoop("- add missing EXIF dates"), &MainWindow::OptAddMissingClick);
  OptVideoLocalTime = addCheckItem(m, OptionMenuItem(&OptionSet::OptVideoLocalTime),
                                   trNoop("- Video header times are local time"),
                                   &MainWindow::OptVideoLocalTimeClick);
  OptZone = addCheckItem(m, "OptZone", trNoop("- Time zone of photos without an offset..."),
                         &MainWindow::OptZoneClick);
  OptPairs = addCheckItem(m, OptionMenuItem(&OptionSet::OptPairs),
                          trNoop("- Live Photos: the still and its clip change together"),
                          &MainWindow::OptPairsClick);
  OptPairsFromStill = addCheckItem(m, OptionMenuItem(&OptionSet::OptPairsFromStill),
                                   trNoop("- Live Photos: the clip takes the still's date"),
                                   &MainWindow::OptPairsFromStillClick);
  OptPreview =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptPreview),
                   trNoop("- Show a preview before changing files"), &MainWindow::OptPreviewClick);
  m->addSeparator();

  addHeader(m, "OptExpert", trNoop("Expert settings:"));
  // The three conversion choices form one radio group, set in defineItemGroups, so only one of
  // them is meant to be marked at a time.
  QMenu* conversion =
      addSubmenu(m, "OptFtConversion", trNoop("- File time conversion algorithm..."));
  OptFtConversion_DEFAULT =
      addCheckItem(conversion, "OptFtConversion_DEFAULT", trNoop("- System default"),
                   &MainWindow::OptFtConversion_DEFAULTClick);
  OptFtConversion_FileTimeToLocalFileTime =
      addCheckItem(conversion, "OptFtConversion_FileTimeToLocalFileTime",
                   trNoop("- FileTimeToLocalFileTime (Win95-Vista)"),
                   &MainWindow::OptFtConversion_FileTimeToLocalFileTimeClick);
  OptFtConversion_SystemTimeToTzSpecificLocalTime =
      addCheckItem(conversion, "OptFtConversion_SystemTimeToTzSpecificLocalTime",
                   trNoop("- SystemTimeToTzSpecificLocalTime (Win7+)"),
                   &MainWindow::OptFtConversion_SystemTimeToTzSpecificLocalTimeClick);
  OptToolsSetDirTime = addCheckItem(m, OptionMenuItem(&OptionSet::OptToolsSetDirTime),
                                    trNoop("- On all edit functions, also set directory date"),
                                    &MainWindow::OptToolsSetDirTimeClick, QKeySequence("Ctrl+D"));
  OptFilesFirst = addCheckItem(m, OptionMenuItem(&OptionSet::OptFilesFirst),
                               trNoop("- Increase: Files first, then subdirectories"),
                               &MainWindow::OptFilesFirstClick, QKeySequence("Ctrl+F"));
  OptBreadthFirst =
      addCheckItem(m, OptionMenuItem(&OptionSet::OptBreadthFirst),
                   trNoop("- Increase: Breadth first search (instead of depth first)"),
                   &MainWindow::OptBreadthFirstClick, QKeySequence("Ctrl+B"));
  m->addSeparator();
  OptSaveSettings = addCheckItem(m, "OptSaveSettings", trNoop("- Save settings on exit"),
                                 &MainWindow::OptSaveSettingsClick, QKeySequence("Ctrl+Q"));

  // The marks of the design; the loaded options replace them at start.
  for (QAction* item : {OptChangeDate, OptChangeTime, OptHidden, OptSource_Modified,
                        OptTarget_Modified, OptUndo, OptErrDetails, OptFtConversion_DEFAULT}) {
    // setChecked does not emit triggered, so none of these items' handlers run while the design
    // marks are applied.
    item->setChecked(true);
  }
}

// The "?" menu holds the language choices and About. F1 opens About, through Qt::Key_F1 and not a
// text sequence.
void MainWindow::createHelpMenu() {
  QMenu* m = menuBar()->addMenu(QString());
  m->setObjectName(QStringLiteral("HelpMenu"));
  m_design.add(m->menuAction(), "text", trNoop("&?"));
  addHeader(m, "OptLang", trNoop("Language:"));
  OptLang_DEFAULT = addCheckItem(m, "OptLang_DEFAULT", trNoop("- System default"),
                                 &MainWindow::OptLang_DEFAULTClick);
  OptLang_EN = addCheckItem(m, "OptLang_EN", trNoop("- English"), &MainWindow::OptLang_ENClick);
  OptLang_DE = addCheckItem(m, "OptLang_DE", trNoop("- German"), &MainWindow::OptLang_DEClick);
  m->addSeparator();
  About = addCommandItem(m, "About", trNoop("a&bout..."), &MainWindow::AboutClick,
                         QKeySequence(Qt::Key_F1));

  // The design mark for the language group, set like OptMainTime: without calling a handler.
  OptLang_DEFAULT->setChecked(true);
}

// Must run after every create*Menu call, because it looks up actions by name and reads the stored
// members. The first loop fills m_optionItems, and only after that can itemSourceItems, which uses
// optionItem, return the real actions.
void MainWindow::defineItemGroups() {
  for (const engine::OptionRow& row : engine::kOptionTable) {
    // Rows without a menuItem are options with no menu entry, so they are skipped instead of
    // looked up.
    if (row.menuItem.empty()) continue;
    auto* item = findChild<QAction*>(latin1Name(row.menuItem));
    // The table and the menus are both written in this program: a name without an item is a
    // fault of the program.
    assert(item != nullptr);
    // Stores the row's address, so kOptionTable has to outlive this window. optionItem compares
    // row->flag through this pointer.
    m_optionItems.emplace_back(item, &row);
  }

  // One source at a time: a kind (the EXIF kinds through their submenu) or an item source.
  std::vector<QAction*> sources = {OptSource_Created, OptSource_Modified, OptSource_Access,
                                   OptSource_EXIF};
  // The item sources come after the four kind sources, in the order of kItemSourceOptions. So the
  // sources group holds four kind entries followed by all item sources.
  for (QAction* item : itemSourceItems()) sources.push_back(item);
  // Each inner vector lists actions that exclude each other. The EXIF submenu title is in the
  // sources group, and its three variants form a group of their own.
  const std::vector<std::vector<QAction*>> groups = {
      sources,
      {OptSource_EXIF_DateTime, OptSource_EXIF_DateTimeOriginal, OptSource_EXIF_DateTimeDigitized},
      {OptFtConversion_DEFAULT, OptFtConversion_FileTimeToLocalFileTime,
       OptFtConversion_SystemTimeToTzSpecificLocalTime},
      {OptLang_DEFAULT, OptLang_EN, OptLang_DE},
      {OptMainTime, OptOriginalTime},
  };
  for (const auto& group : groups) {
    // Every member maps to a copy of its whole group, itself included. An action listed in two
    // groups keeps only the last group assigned, so groups must not overlap.
    for (QAction* item : group) m_radioGroups[item] = group;
  }
}

// Linear search over m_optionItems, comparing pointer-to-member values. It returns the first item
// whose row has this flag, or nullptr before defineItemGroups has run or when no menu row carries
// the flag.
QAction* MainWindow::optionItem(bool engine::OptionSet::*flag) const {
  for (const auto& [item, row] : m_optionItems) {
    if (row->flag == flag) return item;
  }
  return nullptr;
}

// Answers whether any EXIF kind is checked in a kind array, such as the one from sourceItems or
// targetItems. Kinds for which isExifKind is false are ignored even when checked.
bool MainWindow::anyExifChecked(const std::array<QAction*, 6>& items) {
  for (const engine::KindOptions& k : engine::kKindOptions) {
    // Indexes by engine::index(kind), while kindItems fills the array by position. Both agree only
    // when entry i of kKindOptions has index i; if it had index 2 while sitting at position 0, the
    // wrong action would be read.
    QAction* item = items[static_cast<std::size_t>(engine::index(k.kind))];
    if (engine::isExifKind(k.kind) && item->isChecked()) return true;
  }
  return false;
}

// flag is a pointer to a KindOptions member that itself holds a pointer to an OptionSet flag.
// Given &KindOptions::source, entry i becomes the action for kKindOptions[i].source.
std::array<QAction*, 6> MainWindow::kindItems(
    bool engine::OptionSet::*engine::KindOptions::*flag) const {
  // Value-initialised, so all six slots start as nullptr before the loop fills them.
  std::array<QAction*, 6> items{};
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A kind whose flag has no menu row leaves nullptr here, because optionItem returns nullptr.
    items[i] = optionItem(engine::kKindOptions[i].*flag);
  }
  return items;
}

// The array length follows kItemSourceOptions at compile time, so adding an item source there
// resizes this array and the sources radio group with no change here.
std::array<QAction*, engine::kItemSourceOptions.size()> MainWindow::itemSourceItems() const {
  std::array<QAction*, engine::kItemSourceOptions.size()> items{};
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i] = optionItem(engine::kItemSourceOptions[i].flag);
  }
  return items;
}

// Gives the single item source currently in effect. OptSource_EachTarget overrides them all: while
// it is checked, the result is nullptr just as when none is checked.
QAction* MainWindow::checkedItemSource() const {
  if (isChecked(OptSource_EachTarget)) return nullptr;
  // Returns the first checked item in kItemSourceOptions order. If two were checked, the earlier
  // one in the table would win.
  for (QAction* item : itemSourceItems()) {
    if (isChecked(item)) return item;
  }
  return nullptr;
}

// Six source-kind actions, in kKindOptions order, for use with anyExifChecked.
std::array<QAction*, 6> MainWindow::sourceItems() const {
  return kindItems(&engine::KindOptions::source);
}

// The target-side twin of sourceItems. It reads the target flag of each kind, so the two arrays
// line up kind for kind.
std::array<QAction*, 6> MainWindow::targetItems() const {
  return kindItems(&engine::KindOptions::target);
}

}  // namespace tavik::ui
