// The main window: edits the date of one file or directory, carries the menus, and keeps the
// Options menu, the check boxes and the drop-down lists in step with the option set.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/DateTimeValue.h"
#include "engine/DirDates.h"
#include "engine/Engine.h"
#include "engine/OptionTable.h"
#include "engine/RenameFiles.h"
#include "engine/ResultSummary.h"
#include "engine/SaveItem.h"
#include "engine/SingleItem.h"
#include "engine/ZoneCommands.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "ui/BatchRun.h"
#include "ui/CommandPreview.h"
#include "ui/DesignTexts.h"
#include "ui/DialogService.h"
#include "ui/ProgressWindow.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QTimer;

namespace tavik::ui {

// What the main window works with. Owned by the program (or a test); all of it outlives the
// window.
struct MainWindowServices {
  engine::Engine& engine;
  EngineUserInterface& userInterface;  // the engine's
  settings::Settings& settings;
  i18n::Translator& translator;
  DialogService& dialogs;
  // The settings file read at start and written by the exit save.
  std::string defaultSettingsPath;
};

// Which way ShowOptions copies: from the option set onto the menus and check boxes (Show), or
// from them into the option set (Commit).
enum class OptionsDirection { Show, Commit };

// Whether remembered dates are held, which enables writing them back, exporting and forgetting.
enum class RememberedList { Held, None };

// What the path box says while no item is open.
enum class NoItemText { Hint, None };

// The other windows, created after the main window. Any of them may be missing; what refers to
// a missing one skips it.
struct CompanionWindows {
  QPointer<QWidget> about;            // shown, not modal, by "a&bout..."
  QPointer<QDialog> increaseTime;     // run modally by the increase-time item
  QPointer<ProgressWindow> progress;  // shown by the batch commands, retranslated with the others
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window and runs the creation steps: empty undo history, design texts in the
  // current language, the no-item state, "now" in the pickers, the default settings file read
  // and shown on the menus. The command line is evaluated separately, before the window shows.
  explicit MainWindow(const MainWindowServices& services, QWidget* parent = nullptr);
  // Runs FormDestroy when it has not run yet.
  ~MainWindow() override;

  void setCompanionWindows(const CompanionWindows& windows) { m_companions = windows; }

  // Opens the item or loads the settings file the command line names; "/?" shows the syntax
  // box. The forms handled without a window ("/sm", "--help", a usage error) do nothing here.
  void EvaluateCommandLine(const engine::CommandLine& line, const QString& programName);

  // The open item.
  bool FileOpened() const { return m_fileOpened; }
  bool DirOpened() const { return m_dirOpened; }
  const QString& OpenedPath() const { return m_openedPath; }
  bool ItemDateKnown() const { return m_itemDateKnown; }

  void OpenFileDateNow(const QString& path);
  void OpenDirDateNow(const QString& path);
  void SaveDateNow();
  void SetInputFields(engine::DateTimeValue value);
  // The whole day of the date picker plus the time of day of the time picker.
  engine::DateTimeValue GetInputFields() const;

  // Commit: the option set is taken from the menus and check boxes. Show: the menus, check
  // boxes, captions and language follow the option set. Both then set the
  // drop-down lists, the dependent checks, captions and enabling, and the status line. A call
  // made while one runs returns at once.
  void ShowOptions(OptionsDirection direction);
  void UpdateIncTime();
  QString OptionsStatusText() const { return m_optionsStatusText; }

  // Sets the window's texts again in the current language, with the texts the program built.
  void FormRetranslate();
  // The close check: asks while remembered dates exist. True when the window may close.
  bool FormClose();
  // Drops the remembered dates and the undo history and, with auto-save on, writes the default
  // settings file. Runs once.
  void FormDestroy();

  // Opens dropped items in the order given; several files dropped together are set as "Set
  // dates for multiple files" sets the files chosen.
  void FormDropFiles(const QStringList& paths);

  // The end of a batch command: enables ToolsUndo when an undo step is stored, appends the
  // summary of `counters` to the progress log and shows it, returning when the user closed it,
  // then reads the open item again. `missingSource` picks the wording of the NoSource line.
  void ShowErrors(const engine::RunCounters& counters,
                  engine::MissingSource missingSource = engine::MissingSource::SourceFile);

  // The menu items and the controls of the open item, named as their handlers and the option
  // set name them, each with that name as its objectName. They are public so that tests drive
  // the window through them as a user does; the menus, section headers, captions and the status
  // line belong to the window alone.
  QAction* OpenFileDate = nullptr;
  QAction* OpenDirDate = nullptr;
  QAction* SaveDate = nullptr;
  QAction* LoadSettings = nullptr;
  QAction* SaveSettings = nullptr;
  QAction* DefaultSettings = nullptr;
  QAction* Quit = nullptr;

  QAction* ToolsUndo = nullptr;
  QAction* RememberDates = nullptr;
  QAction* RememberDatesRecursive = nullptr;
  QAction* SaveDates = nullptr;
  QAction* ExportRemDatesCSV = nullptr;
  QAction* ForgetDates = nullptr;
  QAction* SetDates = nullptr;
  QAction* SetDatesRecursive = nullptr;
  QAction* OptMainTime = nullptr;
  QAction* OptOriginalTime = nullptr;
  QAction* OptIncreaseTime = nullptr;
  QAction* ImportCSV = nullptr;
  QAction* ExportCSV = nullptr;
  QAction* SetDirDatesNewestFile = nullptr;
  QAction* SetDirDatesOldestFile = nullptr;
  QAction* OptNewestSubdir = nullptr;
  QAction* OptMainTime2 = nullptr;
  QAction* CopyDates = nullptr;
  QAction* CopyDatesNameSize = nullptr;
  QAction* ZoneAssign = nullptr;
  QAction* ZoneConvert = nullptr;
  QAction* ZoneInfer = nullptr;
  QAction* RenameFiles = nullptr;
  QAction* RenameFilesRecursive = nullptr;

  QAction* OptChangeDate = nullptr;
  QAction* OptChangeTime = nullptr;
  QAction* OptHidden = nullptr;
  QAction* OptSystem = nullptr;
  QAction* OptWriteProtected = nullptr;
  QAction* OptSetDirCreateTime = nullptr;
  QAction* OptSource_Created = nullptr;
  QAction* OptSource_Modified = nullptr;
  QAction* OptSource_Access = nullptr;
  QAction* OptSource_EXIF = nullptr;  // the submenu's own item
  QAction* OptSource_EXIF_DateTime = nullptr;
  QAction* OptSource_EXIF_DateTimeOriginal = nullptr;
  QAction* OptSource_EXIF_DateTimeDigitized = nullptr;
  QAction* OptSource_FileName = nullptr;
  QAction* OptNamePattern = nullptr;  // asks for the pattern; checked while one is set
  QAction* OptZone = nullptr;         // asks for the zone; checked while one is set
  QAction* OptNameFromFolder = nullptr;
  QAction* OptSource_Takeout = nullptr;
  QAction* OptSource_XmpSidecar = nullptr;
  QAction* OptSource_Gps = nullptr;
  QAction* OptSource_Earliest = nullptr;
  QAction* OptSource_EachTarget = nullptr;
  QAction* OptTarget_Source = nullptr;
  QAction* OptTarget_Created = nullptr;
  QAction* OptTarget_Modified = nullptr;
  QAction* OptTarget_Access = nullptr;
  QAction* OptTarget_EXIF = nullptr;  // the submenu's own item
  QAction* OptTarget_EXIF_DateTime = nullptr;
  QAction* OptTarget_EXIF_DateTimeOriginal = nullptr;
  QAction* OptTarget_EXIF_DateTimeDigitized = nullptr;
  QAction* OptTarget_SelectAll = nullptr;
  QAction* OptTarget_XmpSidecar = nullptr;
  QAction* OptUndo = nullptr;
  QAction* OptExifOffsets = nullptr;
  QAction* OptAddMissing = nullptr;
  QAction* OptVideoLocalTime = nullptr;
  QAction* OptPairs = nullptr;
  QAction* OptPairsFromStill = nullptr;
  QAction* OptPreview = nullptr;
  QAction* OptErrDetails = nullptr;
  QAction* OptLogDetails = nullptr;
  QAction* OptFtConversion_DEFAULT = nullptr;
  QAction* OptFtConversion_FileTimeToLocalFileTime = nullptr;
  QAction* OptFtConversion_SystemTimeToTzSpecificLocalTime = nullptr;
  QAction* OptToolsSetDirTime = nullptr;
  QAction* OptFilesFirst = nullptr;
  QAction* OptBreadthFirst = nullptr;
  QAction* OptSaveSettings = nullptr;

  QAction* OptLang_DEFAULT = nullptr;
  QAction* OptLang_EN = nullptr;
  QAction* OptLang_DE = nullptr;
  QAction* About = nullptr;

  QPlainTextEdit* Memo_Filename = nullptr;
  QComboBox* ComboBox_Source = nullptr;
  QComboBox* ComboBox_Target = nullptr;
  QLabel* Label_CurrentFiletime = nullptr;
  QCheckBox* CheckBox_Date = nullptr;
  QDateEdit* DateTimePicker_Date = nullptr;
  QCheckBox* CheckBox_Time = nullptr;
  QTimeEdit* DateTimePicker_Time = nullptr;
  QPushButton* Button_SaveDate = nullptr;
  QPushButton* Button_Refresh = nullptr;
  QPushButton* Button_Cancel = nullptr;

 public slots:
  void OpenFileDateClick();
  void OpenDirDateClick();
  void SaveDateClick();
  void LoadSettingsClick();
  void SaveSettingsClick();
  void DefaultSettingsClick();
  void QuitClick();

  void Button_LoadFileClick();
  void Button_SaveDateClick();
  void Button_RefreshClick();
  void Button_CancelClick();
  void Button_TimeNowClick();
  void Button_DayTodayClick();
  void CheckBox_DateClick();
  void CheckBox_TimeClick();
  void ComboBox_SourceChange(int index);
  void ComboBox_TargetChange(int index);

  void OptChangeDateClick();
  void OptChangeTimeClick();
  void OptHiddenClick();
  void OptSystemClick();
  void OptWriteProtectedClick();
  void OptExifOffsetsClick();
  void OptAddMissingClick();
  void OptVideoLocalTimeClick();
  void OptPairsClick();
  void OptPairsFromStillClick();
  void OptPreviewClick();
  void OptSetDirCreateTimeClick();
  void OptSource_CreatedClick();
  void OptSource_ModifiedClick();
  void OptSource_AccessClick();
  void OptSource_EXIF_DateTimeClick();
  void OptSource_EXIF_DateTimeOriginalClick();
  void OptSource_EXIF_DateTimeDigitizedClick();
  void OptSource_FileNameClick();
  void OptNamePatternClick();
  void OptZoneClick();
  void OptNameFromFolderClick();
  void OptSource_TakeoutClick();
  void OptSource_XmpSidecarClick();
  void OptSource_GpsClick();
  void OptSource_EarliestClick();
  void OptSource_EachTargetClick();
  void OptTarget_SourceClick();
  void OptTarget_CreatedClick();
  void OptTarget_ModifiedClick();
  void OptTarget_AccessClick();
  void OptTarget_EXIF_DateTimeClick();
  void OptTarget_EXIF_DateTimeOriginalClick();
  void OptTarget_EXIF_DateTimeDigitizedClick();
  void OptTarget_SelectAllClick();
  void OptTarget_XmpSidecarClick();
  void OptUndoClick();
  void OptErrDetailsClick();
  void OptLogDetailsClick();
  void OptFtConversion_DEFAULTClick();
  void OptFtConversion_FileTimeToLocalFileTimeClick();
  void OptFtConversion_SystemTimeToTzSpecificLocalTimeClick();
  void OptToolsSetDirTimeClick();
  void OptFilesFirstClick();
  void OptBreadthFirstClick();
  void OptSaveSettingsClick();
  void OptMainTimeClick();
  void OptOriginalTimeClick();
  void OptIncreaseTimeClick();
  void OptNewestSubdirClick();
  void OptMainTime2Click();
  void OptLang_DEFAULTClick();
  void OptLang_ENClick();
  void OptLang_DEClick();
  void AboutClick();

  // The Edit menu's commands. Each collects its inputs through dialogs and questions (a cancel
  // ends it with no effect), runs one engine operation with the progress window on screen and
  // ends with the summary. A command started while another runs does nothing.
  void ToolsUndoClick();
  void RememberDatesClick();
  void RememberDatesRecursiveClick();
  void SaveDatesClick();
  void ExportRemDatesCSVClick();
  void ForgetDatesClick();
  void SetDatesClick();
  void SetDatesRecursiveClick();
  void ImportCSVClick();
  void ExportCSVClick();
  void SetDirDatesNewestFileClick();
  void SetDirDatesOldestFileClick();
  void CopyDatesClick();
  void CopyDatesNameSizeClick();
  void ZoneAssignClick();
  void ZoneConvertClick();
  void ZoneInferClick();
  void RenameFilesClick();
  void RenameFilesRecursiveClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Enter saves and Escape closes the item, as the default and cancel buttons of the window.
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Building the window.
  void createControls();
  void createFileMenu();
  void createEditMenu();
  void createOptionsMenu();
  void createHelpMenu();
  QAction* addItem(QMenu* menu, std::string_view name, std::string_view caption,
                   const QKeySequence& shortcut = {});
  // A disabled item that heads a section of `menu`.
  void addHeader(QMenu* menu, const char* name, std::string_view caption);
  // An item that runs `handler` when chosen.
  QAction* addCommandItem(QMenu* menu, std::string_view name, std::string_view caption,
                          void (MainWindow::*handler)(), const QKeySequence& shortcut = {});
  QAction* addCheckItem(QMenu* menu, std::string_view name, std::string_view caption,
                        void (MainWindow::*handler)(), const QKeySequence& shortcut = {});
  QMenu* addSubmenu(QMenu* menu, const char* name, std::string_view caption);
  // The radio groups, and the items that show a row of the option table.
  void defineItemGroups();
  // The menu item of an option flag (through the option table); the source and target items of
  // the date kinds, in DateKind order; whether any EXIF kind's item among them is checked.
  QAction* optionItem(bool engine::OptionSet::*flag) const;
  std::array<QAction*, 6> kindItems(bool engine::OptionSet::*engine::KindOptions::*flag) const;
  std::array<QAction*, 6> sourceItems() const;
  std::array<QAction*, 6> targetItems() const;
  // The items of the item sources, in ItemSource order (kItemSourceOptions); the checked one, or
  // null while a kind or each target date is the source.
  std::array<QAction*, engine::kItemSourceOptions.size()> itemSourceItems() const;
  QAction* checkedItemSource() const;
  static bool anyExifChecked(const std::array<QAction*, 6>& items);
  void setDialogTitles();
  // The options summary and the heap figure, refreshed by the status timer.
  void refreshStatusLine();
  // Reads a settings file the user named (without the language), reports an invalid or foreign
  // file, and shows the options.
  void loadUserSettings(const std::string& fileName);

  // Item checks. Checking an item of a radio group unchecks the rest of its group.
  void check(QAction* item, bool checked);
  void invert(QAction* item) { check(item, !isChecked(item)); }
  static bool isChecked(const QAction* item);
  void setCheckBox(QCheckBox* box, bool checked);

  // ShowOptions parts.
  void commitOptions();
  void showOptionSet();
  void updateDependentItems();
  void setListsFromOptions();
  void buildOptionsStatusText();

  // Edit-menu command parts.
  // Runs `operation` inside a BatchRun. Returns its counters, or nothing when it ended with an
  // exception: that is logged and shown, and ToolsUndo follows the undo history.
  std::optional<engine::RunCounters> runEngine(
      ProgressStart start, const std::function<engine::RunCounters()>& operation);
  // A command that writes: its trial shown in the preview window first (unless the preview is
  // switched off), then, when the user applies it, the run on the program's engine as
  // runEngine. Nothing when it did not run. `description` says in words what the run takes its
  // dates from and writes.
  std::optional<engine::RunCounters> runWriting(ProgressStart start, const QString& description,
                                                engine::MissingSource missingSource,
                                                const BatchOperation& operation);
  // What a run that sets dates takes them from and writes, in words.
  QString datesDescription();
  // The remembered-dates group: with a list held, writing back, exporting and forgetting are
  // enabled and remembering is not; without one the reverse.
  void setRememberGroup(RememberedList list);
  // The progress window is on screen: the engine ran after its own question.
  bool progressShown() const;
  // Asks `question` (a catalogue key) as an OK/Cancel warning; true at once when it is empty.
  bool askBatchWarning(std::string_view question);
  // The folder browser with `prompt`; empty on cancel.
  std::string chooseFolder(std::string_view prompt);
  // The file and folder dialogs, each opened in the folder its kind was last answered in, or
  // else in the open item's folder; an answer keeps its folder for the kind. Empty on cancel.
  QString askOpenFile(settings::DialogFolder kind, const QString& title, const QString& filter);
  QStringList askOpenFiles(settings::DialogFolder kind, const QString& title,
                           const QString& filter);
  QString askSaveFile(settings::DialogFolder kind, const QString& title, const QString& filter,
                      const QString& proposed);
  QString askFolder(settings::DialogFolder kind, const QString& title);
  QString startFolder(settings::DialogFolder kind) const;
  // The CSV save dialog, the naming rule and the overwrite question; nothing on cancel.
  std::optional<std::string> chooseCsvExportName();
  using CopyOperation = std::function<engine::RunCounters(
      engine::Engine& engine, const std::string& source, const std::string& target)>;
  // A copy command: the source folder (asked with `sourcePrompt`), the target folder and
  // `question`, then `copy` between them and its summary. False when the user cancelled.
  bool copyDates(std::string_view sourcePrompt, std::string_view question,
                 const CopyOperation& copy);
  // Runs `operation`, which shows the progress window itself once the user agreed to its own
  // question; the summary follows only then.
  void runAfterEngineQuestion(const QString& description, const BatchOperation& operation);
  // Starts a new list of remembered dates and fills it with `collect`.
  void rememberDates(const std::function<engine::RunCounters()>& collect);
  void setDirDatesFromFiles(engine::DirDateFrom from);
  // A zone command: the folder, for assign and convert the zone (one that cannot be used is
  // refused with its reason), the question, then the run over the folder and its summary.
  void changeZones(engine::ZoneAction action);
  // The pattern of the new names, asked with the last one proposed; a pattern that cannot be
  // used is said so. Nothing on cancel or such a pattern.
  std::optional<engine::RenameRequest> askRenamePattern();
  // "Set dates for multiple files" for `files`: the question, the run and its summary; nothing
  // for none.
  void setDatesOf(const QStringList& files);
  // A rename command: the pattern, `question`, then `rename` and its summary.
  void renameFiles(std::string_view question,
                   const std::function<engine::RunCounters(engine::Engine&,
                                                           const engine::RenameRequest&)>& rename);

  // Handler parts.
  void invertAndCommit(QAction* item);
  void selectSource(QAction* clicked);
  void toggleTarget(QAction* clicked);
  void selectConversion(QAction* clicked);
  void switchLanguage(QAction* clicked, std::string_view code);
  void swapBatchBase(QAction* clicked);
  void reloadOpenItem();

  // The source list's captions of the item sources, in ItemSource order.
  static constexpr std::array<std::string_view, engine::kItemSourceOptions.size()>
      kItemSourceCaptions = {
          i18n::trNoop("File name"),     i18n::trNoop("Google Photos export"),
          i18n::trNoop("XMP sidecar"),   i18n::trNoop("GPS time"),
          i18n::trNoop("Earliest date"),
      };
  // The entries of the source list after its six kinds: the item sources in ItemSource order,
  // then each target date.
  static constexpr int kFirstItemSourceEntry = engine::kDateKindCount;
  static constexpr int kSourceEachTargetEntry =
      kFirstItemSourceEntry + static_cast<int>(engine::kItemSourceOptions.size());

  // Single items.
  // Both flags false, the item buttons disabled; the path box shows `text`.
  void showNoItem(NoItemText text);
  void setItemControlsEnabled(bool enabled);
  void showValueLine();
  void showNaLine();
  // Shows the opened item's source date, or "n/a" for none. A date without a time shows alone
  // and leaves the time picker as it is.
  void showOpenedValue(const engine::SourceDate& date);
  // Shows the path and enables the item's controls, then reads the item's source date and
  // shows it; false when it could not be read.
  bool openItem(const QString& path, engine::ItemKind kind);
  void showNoSingleSourceMessage();
  // Refuses "Same as source date" while the item source `item` is the source.
  void showItemSourceIsNoTargetMessage(const QAction* item);
  void showMessage(const QString& text);
  bool askWarning(const QString& text);
  static QString systemDefaultCaption();

  engine::Engine& m_engine;
  EngineUserInterface& m_userInterface;
  settings::Settings& m_settings;
  i18n::Translator& m_translator;
  DialogService& m_dialogs;
  std::string m_defaultSettingsPath;
  CompanionWindows m_companions;

  QLabel* m_statusLine = nullptr;   // objectName "Label_Options"
  QTimer* m_statusTimer = nullptr;  // objectName "Timer1"

  bool m_fileOpened = false;
  bool m_dirOpened = false;
  QString m_openedPath;
  engine::DateTimeValue m_itemDate = 0;
  bool m_itemDateKnown = false;
  bool m_itemDateOnly = false;  // the item's date is a calendar date without a time

  std::recursive_mutex m_optionsLock;
  bool m_optionsBusy = false;
  QString m_optionsStatusText;
  // Under the letters: the options that change how a run takes its dates, in words; empty when
  // none does.
  QString m_dateRuleText;

  // Titles of the file dialogs, fetched at creation and at every language switch.
  struct DialogTitles {
    QString openFile, openRemember, openSet, openRename, openIni, saveIni, openCsv, saveCsv;
  };
  DialogTitles m_titles;
  // The pattern the rename commands propose: the one used last.
  QString m_renamePattern = QStringLiteral("YYYYMMDD_hhmmss");
  // The name the CSV save dialog proposes: the file the last export wrote.
  QString m_csvSaveName;

  DesignTexts m_design;
  std::map<const QAction*, std::vector<QAction*>> m_radioGroups;
  // The check items of the option table's rows, with their rows.
  std::vector<std::pair<QAction*, const engine::OptionRow*>> m_optionItems;
  bool m_destroyed = false;
  bool m_centred = false;
};

}  // namespace tavik::ui
