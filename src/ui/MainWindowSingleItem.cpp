// Opening, saving, reloading and closing the one item the main window edits.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <algorithm>

#include "engine/Conversion.h"
#include "engine/Placeholder.h"
#include "engine/SaveItem.h"
#include "engine/SingleItem.h"
#include "i18n/Tr.h"
#include "ui/EngineUserInterface.h"
#include "ui/FileFilter.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace tavik::ui {
namespace {

// The item's source date, read as a run of its own.
bool readSourceDate(engine::Engine& engine, const std::string& path, engine::ItemKind kind,
                    engine::SourceDate& date) {
  // Any kind other than File is read as a directory.
  constexpr engine::RunScope kOwnRun = engine::RunScope::OwnRun;
  return kind == engine::ItemKind::File ? engine::ReadFileSourceDate(engine, path, kOwnRun, date)
                                        : engine::ReadDirSourceDate(engine, path, kOwnRun, date);
}

}  // namespace

// The four controls that act on an open item, switched together.
void MainWindow::setItemControlsEnabled(bool enabled) {
  Button_SaveDate->setEnabled(enabled);
  SaveDate->setEnabled(enabled);
  Button_Refresh->setEnabled(enabled);
  Button_Cancel->setEnabled(enabled);
}

// Clearing both flags makes reloadOpenItem do nothing and SaveDateNow ask for an item first.
void MainWindow::showNoItem(NoItemText text) {
  m_fileOpened = false;
  m_dirOpened = false;
  if (text == NoItemText::Hint) {
    Memo_Filename->setPlainText(qtText(i18n::tr("no file opened - drag file here")));
  } else {
    Memo_Filename->clear();
  }
  setItemControlsEnabled(false);
}

// A date-only value is shown without a time.
void MainWindow::showValueLine() {
  Label_CurrentFiletime->setText(qtText(i18n::tr("Original value:")) + QLatin1Char(' ') +
                                 qtText(m_itemDateOnly
                                            ? engine::formatDisplayDate(m_itemDate)
                                            : engine::formatDisplayDateTime(m_itemDate)));
}

void MainWindow::showNaLine() {
  Label_CurrentFiletime->setText(qtText(i18n::tr("Original value:")) + QStringLiteral(" n/a"));
}

// A value of 0 means no date: the n/a line is shown and the pickers keep their values. For a
// date-only value, the time picker gets back the time it showed before SetInputFields.
void MainWindow::showOpenedValue(const engine::SourceDate& date) {
  m_itemDateKnown = date.value != 0;
  if (!m_itemDateKnown) {
    showNaLine();
    return;
  }
  m_itemDate = date.value;
  m_itemDateOnly = date.dateOnly;
  showValueLine();
  // A name's date without a time leaves the time picker as it is.
  const QTime time = DateTimePicker_Time->time();
  SetInputFields(date.value);
  if (date.dateOnly) DateTimePicker_Time->setTime(time);
}

// Path, flags and controls are set before the read, so a failed read still leaves the item open.
// The caller decides whether to close it.
bool MainWindow::openItem(const QString& path, engine::ItemKind kind) {
  m_openedPath = path;
  Memo_Filename->setPlainText(path);
  m_fileOpened = kind == engine::ItemKind::File;
  m_dirOpened = kind == engine::ItemKind::Directory;
  setItemControlsEnabled(true);
  engine::SourceDate date;
  if (!readSourceDate(m_engine, pathBytes(path), kind, date)) return false;
  showOpenedValue(date);
  return true;
}

void MainWindow::showItemSourceIsNoTargetMessage(const QAction* item) {
  const auto items = itemSourceItems();
  const auto at =
      static_cast<std::size_t>(std::find(items.begin(), items.end(), item) - items.begin());
  showMessage(qtText(engine::ReplacePlaceholder(
      i18n::tr("The source date \"%s%\" cannot be a target date.\r\nPlease choose the target "
               "dates in the Options menu."),
      "%s%", i18n::tr(kItemSourceCaptions[at]))));
}

void MainWindow::showNoSingleSourceMessage() {
  showMessage(qtText(
      i18n::tr("Unspecified source date.\r\nWhen editing a single file or directory, you must "
               "always specify a single source date.\r\nPlease select a source date option "
               "different from \"Each selected target date\"!")));
}

// When the read fails: with each-target on, a message is shown and the file stays open. Without an
// EXIF date and without an item source, the error closes the file. In every case the date becomes
// unknown.
void MainWindow::OpenFileDateNow(const QString& path) {
  if (openItem(path, engine::ItemKind::File)) return;

  const engine::OptionSet& o = m_engine.options;
  if (o.OptSource_EachTarget) {
    showNoSingleSourceMessage();
  } else if (!o.exifInvolved() && !o.HasItemSource()) {
    showMessage(qtText(i18n::tr(
        "An unexpected error occured when opening the file.\r\nMaybe the file is running or in "
        "use by another program. Please close the file or program and try again.")));
    showNoItem(NoItemText::Hint);
  }
  // With an EXIF date involved, or an item source, the file stays open silently: a photo without
  // EXIF data or a file without a date from the item source is ordinary, and the file's dates can
  // still be saved.
  m_itemDateKnown = false;
  showNaLine();
}

void MainWindow::OpenDirDateNow(const QString& path) {
  if (openItem(path, engine::ItemKind::Directory)) return;

  const engine::OptionSet& o = m_engine.options;
  // The EXIF test uses the source kind chosen for files.
  const auto source = o.SourceKind(engine::ItemKind::File);
  const bool exifSource = source && engine::isExifKind(*source);
  if (o.OptSource_EachTarget) {
    showNoSingleSourceMessage();
  } else if (!exifSource && !o.HasItemSource()) {
    showMessage(qtText(
        i18n::tr("An unexpected error occured when opening the directory. Maybe the directory or "
                 "its date are not accessible at this time.")));
    showNoItem(NoItemText::None);
  }
  m_itemDateKnown = false;
  showNaLine();
}

// Saves the picker value to the open item. On success the source date is read back, so the line
// shows what was written. The undo item is updated on every path.
void MainWindow::SaveDateNow() {
  if (!m_fileOpened && !m_dirOpened) {
    showMessage(qtText(i18n::tr("Please open a file or directory first.")));
    ToolsUndo->setEnabled(m_engine.undo.UndoAvailable());
    return;
  }
  const engine::OptionSet& o = m_engine.options;
  const std::string path = pathBytes(m_openedPath);
  const engine::ItemKind kind = m_fileOpened ? engine::ItemKind::File : engine::ItemKind::Directory;
  const engine::SaveResult result = engine::SaveSingleItem(m_engine, path, kind, GetInputFields());
  if (result == engine::SaveResult::WriteProtected) {
    showMessage(qtText(
        o.OptWriteProtected
            ? i18n::tr("Cannot bypass the file's write protection. Please make sure the medium "
                       "is not write-protected.")
            : i18n::tr("The file is write protected. Please enable the option \"Process "
                       "write-protected files\" in the Options menu and try again!")));
  }
  engine::SourceDate date;
  // A write-protected result is also not Saved, so a second message follows the first.
  if (result != engine::SaveResult::Saved) {
    if (kind == engine::ItemKind::Directory) {
      // The directory keeps the line of its date as it was.
      showMessage(
          qtText(i18n::tr("Cannot save the directory date. Please make sure the medium "
                          "is not write-protected (e.g. CD-ROM?) !")));
    } else {
      m_itemDateKnown = false;
      showNaLine();
      const bool exifTarget = o.exifTargeted();
      showMessage(qtText(
          exifTarget
              ? i18n::tr("Cannot save the file. Please note that EXIF data can only be written to "
                         "JPG files which already contain EXIF data. Please also make sure the "
                         "medium is not write-protected (e.g. CD-ROM?) !")
              : i18n::tr("Cannot save the file. Please make sure the medium is not "
                         "write-protected (e.g. CD-ROM?) !")));
    }
  } else if (readSourceDate(m_engine, path, kind, date)) {
    m_itemDate = date.value;
    m_itemDateOnly = date.dateOnly;
    m_itemDateKnown = true;
    showValueLine();
  } else {
    m_itemDateKnown = false;
    showNaLine();
  }
  ToolsUndo->setEnabled(m_engine.undo.UndoAvailable());
}

// A value that cannot be decoded leaves both pickers unchanged.
void MainWindow::SetInputFields(engine::DateTimeValue value) {
  const auto t = engine::decodeDateTime(value);
  if (!t) return;
  DateTimePicker_Date->setDate(QDate(t->year, t->month, t->day));
  DateTimePicker_Time->setTime(QTime(t->hour, t->minute, t->second, t->millisecond));
}

// A failed encoding gives 0, the value showOpenedValue treats as no date.
engine::DateTimeValue MainWindow::GetInputFields() const {
  const QDate date = DateTimePicker_Date->date();
  const QTime time = DateTimePicker_Time->time();
  return engine::encodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                time.second(), time.msec())
      .value_or(0);
}

void MainWindow::OpenFileDateClick() {
  const QString file =
      askOpenFile(settings::DialogFolder::OpenFile, m_titles.openFile, ItemFileFilter());
  if (!file.isEmpty()) OpenFileDateNow(file);
}

void MainWindow::OpenDirDateClick() {
  const QString folder = askFolder(settings::DialogFolder::OpenDirectory,
                                   qtText(i18n::tr("Open date from directory...")));
  if (!folder.isEmpty()) OpenDirDateNow(folder);
}

void MainWindow::SaveDateClick() { SaveDateNow(); }
void MainWindow::Button_LoadFileClick() { OpenFileDateClick(); }
void MainWindow::Button_SaveDateClick() { SaveDateNow(); }
void MainWindow::Button_RefreshClick() { reloadOpenItem(); }

void MainWindow::Button_CancelClick() {
  showNoItem(NoItemText::Hint);
  Label_CurrentFiletime->clear();
}

void MainWindow::Button_DayTodayClick() {
  // If the current time cannot be decoded, the picker stays as it is.
  if (const auto now = engine::decodeDateTime(engine::localNow())) {
    DateTimePicker_Date->setDate(QDate(now->year, now->month, now->day));
  }
}

void MainWindow::Button_TimeNowClick() {
  if (const auto now = engine::decodeDateTime(engine::localNow())) {
    DateTimePicker_Time->setTime(QTime(now->hour, now->minute, now->second, now->millisecond));
  }
}

// Uses the entry layout of setListsFromOptions; -1 means no entry. When an entry other than
// each-target is picked while each-target is on, that handler turns it off and moves the list. The
// picked index is then restored. Sources already in force are not selected again.
void MainWindow::ComboBox_SourceChange(int index) {
  if (m_engine.options.OptSource_EachTarget && index != -1 && index != kSourceEachTargetEntry) {
    OptSource_EachTargetClick();
    ComboBox_Source->setCurrentIndex(index);
  }
  const engine::OptionSet& o = m_engine.options;
  const engine::KindFlags set = o.SourceFlags();
  if (index >= 0 && index < engine::kDateKindCount) {
    if (!set[static_cast<std::size_t>(index)]) {
      selectSource(sourceItems()[static_cast<std::size_t>(index)]);
    }
  } else if (index >= kFirstItemSourceEntry && index < kSourceEachTargetEntry) {
    QAction* item = itemSourceItems()[static_cast<std::size_t>(index - kFirstItemSourceEntry)];
    if (item != checkedItemSource()) selectSource(item);
  } else if (index == kSourceEachTargetEntry && !o.OptSource_EachTarget) {
    OptSource_EachTargetClick();
  }
}

// Entry 0 turns follow-source on. While each-target is on, it only refreshes, and the lists are
// rebuilt from the options. Entries 1 to 6 keep the single target at index - 1, so entry 3 keeps
// targets[2]. Entry 7 turns follow-source off.
void MainWindow::ComboBox_TargetChange(int index) {
  const engine::OptionSet& o = m_engine.options;
  if (index == 0) {
    if (o.OptSource_EachTarget) {
      ShowOptions(OptionsDirection::Commit);
    } else if (!o.OptTarget_Source) {
      OptTarget_SourceClick();
    }
  } else if (index >= 1 && index <= 6) {
    // setChecked is used directly; the commit below copies these states into the option set.
    OptTarget_Source->setChecked(false);
    const auto targets = targetItems();
    for (std::size_t i = 0; i < targets.size(); ++i) {
      targets[i]->setChecked(static_cast<int>(i) == index - 1);
    }
    ShowOptions(OptionsDirection::Commit);
  } else if (index == 7) {
    if (o.OptTarget_Source) {
      OptTarget_SourceClick();
    } else {
      ShowOptions(OptionsDirection::Commit);
    }
  }
}

// Several paths that are all files go to the batch, and only while the window is enabled.
// Otherwise each path is opened in turn, so the last one opened stays shown. Each empty or
// unusable path gets its own message.
void MainWindow::FormDropFiles(const QStringList& paths) {
  // Several files dropped at once are a batch: "Set dates for multiple files" with them.
  const bool allFiles = std::ranges::all_of(
      paths, [](const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); });
  if (paths.size() > 1 && allFiles) {
    if (isEnabled()) setDatesOf(paths);
    return;
  }
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile()) {
      OpenFileDateNow(path);
    } else if (!path.isEmpty() && info.isDir()) {
      OpenDirDateNow(path);
    } else {
      showMessage(qtText(i18n::tr("The file could not be opened.")));
    }
  }
}

}  // namespace tavik::ui
