// The option set on the menus: ShowOptions in both directions, and the item handlers.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QTimeEdit>
#include <algorithm>

#include "engine/IncreaseCaption.h"
#include "engine/NameDate.h"
#include "engine/OptionChoices.h"
#include "engine/OptionsStatusText.h"
#include "engine/Placeholder.h"
#include "engine/RunWords.h"
#include "engine/ZoneLoad.h"
#include "i18n/Tr.h"
#include "ui/EngineUserInterface.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"

namespace tavik::ui {

// Takes a const pointer and no object state, so it can be passed straight to std::all_of and
// std::count_if as the predicate over the item lists below.
bool MainWindow::isChecked(const QAction* item) { return item->isChecked(); }

// Checking an item that m_radioGroups lists under a group unchecks every other item of that group.
// Unchecking touches nothing else, so a group can be left with no item checked.
void MainWindow::check(QAction* item, bool checked) {
  item->setChecked(checked);
  if (!checked) return;
  if (const auto group = m_radioGroups.find(item); group != m_radioGroups.end()) {
    for (QAction* other : group->second) {
      if (other != item) other->setChecked(false);
    }
  }
}

// Returns early when the box already shows the wanted state, so the click handler only runs on a
// real change. Any box other than CheckBox_Date is handled as the time box. The handler's own
// ShowOptions call stops at the busy flag when this runs inside ShowOptions.
void MainWindow::setCheckBox(QCheckBox* box, bool checked) {
  if (box->isChecked() == checked) return;
  box->setChecked(checked);
  if (box == CheckBox_Date) {
    CheckBox_DateClick();
  } else {
    CheckBox_TimeClick();
  }
}

// The single entry point that moves options between the menus and the option set, in the direction
// given. Handlers it reaches call it again, and the busy flag turns those nested calls into
// no-ops. The outer call then finishes the work once.
void MainWindow::ShowOptions(OptionsDirection direction) {
  const std::lock_guard lock(m_optionsLock);
  // A run further up the call chain triggered this one through a handler it ran itself.
  if (m_optionsBusy) return;
  m_optionsBusy = true;
  // Resets the flag on every way out, including an exception from either direction. Without it,
  // one throw would leave the flag set, and every later call would return at once.
  struct ClearBusy {
    bool& busy;
    ~ClearBusy() { busy = false; }
  } clearBusy{m_optionsBusy};

  if (direction == OptionsDirection::Commit) {
    commitOptions();
  } else {
    showOptionSet();
  }
  // Runs after either direction, because the captions, enabled states and lists it derives read
  // the items, and the items are current only after that step.
  updateDependentItems();
}

// Copies the menus into the option set. Each row of m_optionItems holds a pointer to a bool
// member, and o.*row->flag writes that member from the item.
void MainWindow::commitOptions() {
  engine::OptionSet& o = m_engine.options;
  for (const auto& [item, row] : m_optionItems) o.*row->flag = isChecked(item);

  // The first checked item of the three wins. With none checked, SetFtConversion is not called and
  // the stored conversion stays.
  if (isChecked(OptFtConversion_DEFAULT)) {
    o.SetFtConversion(std::string(engine::kSystemChoice));
  } else if (isChecked(OptFtConversion_FileTimeToLocalFileTime)) {
    o.SetFtConversion(std::string(engine::kFileTimeToLocalFileTime));
  } else if (isChecked(OptFtConversion_SystemTimeToTzSpecificLocalTime)) {
    o.SetFtConversion(std::string(engine::kSystemTimeToTzSpecificLocalTime));
  }

  // The choice constant is stored, not a translator code. With no language item checked, the
  // stored language stays.
  if (isChecked(OptLang_DEFAULT)) {
    o.OptLanguage = engine::kSystemChoice;
  } else if (isChecked(OptLang_EN)) {
    o.OptLanguage = engine::kLanguageEnglish;
  } else if (isChecked(OptLang_DE)) {
    o.OptLanguage = engine::kLanguageGerman;
  }
}

// The reverse direction: the option set is pushed into the items. The flag rows go first, then the
// items that mirror non-bool values.
void MainWindow::showOptionSet() {
  const engine::OptionSet& o = m_engine.options;
  for (const auto& [item, row] : m_optionItems) check(item, o.*row->flag);
  // The check boxes of the main window follow the items of the same options.
  setCheckBox(CheckBox_Time, o.OptTime);
  setCheckBox(CheckBox_Date, o.OptDate);
  // The main-window item always shows the inverse of the stored original-time flag. swapBatchBase
  // keeps the two items opposite in the other direction.
  check(OptMainTime, !o.OptOriginalTime);
  check(OptNamePattern, !o.OptNamePattern.empty());
  check(OptZone, !o.OptZone.empty());

  const std::string& conversion = o.OptFtConversion();
  check(OptFtConversion_DEFAULT, conversion == engine::kSystemChoice);
  // The caption is rebuilt on each show so that it names the conversion DefaultConversion reports
  // now.
  OptFtConversion_DEFAULT->setText(systemDefaultCaption());
  check(OptFtConversion_FileTimeToLocalFileTime, conversion == engine::kFileTimeToLocalFileTime);
  check(OptFtConversion_SystemTimeToTzSpecificLocalTime,
        conversion == engine::kSystemTimeToTzSpecificLocalTime);
  // The increase item takes its check and caption from the stored amounts, not from a flag row.
  UpdateIncTime();

  // Any other value selects no language and leaves the one in force.
  if (o.OptLanguage == engine::kSystemChoice) {
    // Calling the click handler switches the translator and retranslates the windows. Its commit
    // stops at the busy flag.
    OptLang_DEFAULTClick();
  } else if (o.OptLanguage == engine::kLanguageEnglish) {
    OptLang_ENClick();
  } else if (o.OptLanguage == engine::kLanguageGerman) {
    OptLang_DEClick();
  }
}

// Derives everything that depends on the items: the two lists, the "(disabled)" captions, the
// summary items, the enabled states and the status texts. It must run after the items reach their
// final state.
void MainWindow::updateDependentItems() {
  setListsFromOptions();

  OptMainTime->setText(qtText(isChecked(OptMainTime)
                                  ? i18n::tr("- based on main window date")
                                  : i18n::tr("- based on main window date (disabled)")));
  OptOriginalTime->setText(qtText(isChecked(OptOriginalTime)
                                      ? i18n::tr("- based on original file date")
                                      : i18n::tr("- based on original file date (disabled)")));
  OptNewestSubdir->setText(qtText(
      isChecked(OptNewestSubdir)
          ? i18n::tr("- also consider subdirs when looking for newest/oldest file")
          : i18n::tr("- also consider subdirs when looking for newest/oldest file (disabled)")));
  OptMainTime2->setText(qtText(
      isChecked(OptMainTime2) ? i18n::tr("- if no file present, set main window date")
                              : i18n::tr("- if no file present, set main window date (disabled)")));

  // Select-all shows as checked only when every target item is checked.
  const auto targets = targetItems();
  check(OptTarget_SelectAll, std::all_of(targets.begin(), targets.end(), isChecked));
  check(OptSource_EXIF, anyExifChecked(sourceItems()));
  check(OptTarget_EXIF, anyExifChecked(targets));

  // While the target follows the source, the single target items are greyed out, since
  // selectSource copies the source choice into them.
  const bool followSource = isChecked(OptTarget_Source);
  for (QAction* item : {OptTarget_Created, OptTarget_Modified, OptTarget_Access, OptTarget_EXIF,
                        OptTarget_SelectAll}) {
    item->setEnabled(!followSource);
  }
  // With each target as its own source, no single source can be picked.
  const bool eachTarget = isChecked(OptSource_EachTarget);
  for (QAction* item : {OptSource_Created, OptSource_Modified, OptSource_Access, OptSource_EXIF}) {
    item->setEnabled(!eachTarget);
  }
  for (QAction* item : itemSourceItems()) item->setEnabled(!eachTarget);
  // An item source is no date that can be written, and each item takes its own date from it.
  const bool itemSource = checkedItemSource() != nullptr;
  OptTarget_Source->setEnabled(!eachTarget && !itemSource);
  OptMainTime->setEnabled(!itemSource);
  OptOriginalTime->setEnabled(!itemSource);
  // Taking a date from the folder is offered only while the file name is the source.
  OptNameFromFolder->setEnabled(checkedItemSource() == OptSource_FileName);

  // The texts are built before refreshStatusLine, so the status line shows the new state.
  buildOptionsStatusText();
  refreshStatusLine();
}

// Reads the option set, not the items. Source list entries 0 onward follow the order of the kind
// flags. The item sources start at kFirstItemSourceEntry in the order of kItemSourceOptions, and
// kSourceEachTargetEntry comes after them. Example: flags {false, true, ...} select entry 1.
void MainWindow::setListsFromOptions() {
  const engine::OptionSet& o = m_engine.options;
  // The first source set picks the entry; with none the list stays as it is.
  const engine::KindFlags kinds = o.SourceFlags();
  if (const auto first = std::find(kinds.begin(), kinds.end(), true); first != kinds.end()) {
    ComboBox_Source->setCurrentIndex(static_cast<int>(first - kinds.begin()));
  } else if (o.HasItemSource()) {
    const auto& options = engine::kItemSourceOptions;
    const auto chosen = std::find_if(options.begin(), options.end(), [&o](const auto& option) {
      return option.source == o.ItemSourceOf();
    });
    // The entry's place is the matched option's position after kFirstItemSourceEntry.
    ComboBox_Source->setCurrentIndex(kFirstItemSourceEntry +
                                     static_cast<int>(chosen - options.begin()));
  } else if (o.OptSource_EachTarget) {
    ComboBox_Source->setCurrentIndex(kSourceEachTargetEntry);
  }

  // Entry 0 means the target follows the source. Entry 1 + i means only flag i is set. Example:
  // with only flag 2 set, the count is 1 and the entry is 3. With two flags set, or none, the
  // entry stays 7.
  int target = 7;  // "various (see options menu)": more than one target, or none
  if (o.OptTarget_Source) {
    target = 0;
  } else {
    const engine::KindFlags flags = o.TargetSet();
    if (std::count(flags.begin(), flags.end(), true) == 1) {
      target = 1 + static_cast<int>(std::find(flags.begin(), flags.end(), true) - flags.begin());
    }
  }
  ComboBox_Target->setCurrentIndex(target);
}

// Builds the letters in m_optionItems order, one for each checked row whose statusLetter is
// nonzero. The increase and auto-save letters always come last.
void MainWindow::buildOptionsStatusText() {
  std::string checked;
  for (const auto& [item, row] : m_optionItems) {
    if (row->statusLetter != 0 && isChecked(item)) checked += row->statusLetter;
  }
  if (isChecked(OptIncreaseTime)) checked += engine::kIncreaseLetter;
  if (isChecked(OptSaveSettings)) checked += engine::kAutoSaveLetter;
  m_optionsStatusText = qtText(engine::OptionsStatusText(engine::OptionLetters(checked)));
  // The options that change how a run takes its dates are said in words too: one saved by an
  // earlier session is seen before it acts.
  const std::string rule =
      engine::DateRuleWords(isChecked(OptOriginalTime) || checkedItemSource() != nullptr,
                            isChecked(OptIncreaseTime) ? m_engine.options.GetIncreaseAmounts()
                                                       : engine::IncreaseAmounts{});
  m_dateRuleText = qtText(rule);
}

// The item is checked when any amount is set, and the caption describes the amounts.
void MainWindow::UpdateIncTime() {
  const engine::IncreaseAmounts amounts = m_engine.options.GetIncreaseAmounts();
  check(OptIncreaseTime, amounts.any());
  OptIncreaseTime->setText(qtText(engine::IncreaseTimeCaption(amounts)));
}

// %default% is replaced by the name DefaultConversion gives.
QString MainWindow::systemDefaultCaption() {
  return qtText(engine::ReplacePlaceholder(i18n::tr("- System default (%default%)"), "%default%",
                                           engine::DefaultConversion()));
}

// Re-reads the open item from m_openedPath, so that its "Original value:" line follows changed
// options. Nothing happens when no item is open. openItem sets the two flags from one kind, so at
// most one is set.
void MainWindow::reloadOpenItem() {
  if (m_fileOpened) {
    OpenFileDateNow(m_openedPath);
  } else if (m_dirOpened) {
    OpenDirDateNow(m_openedPath);
  }
}

// Item handlers. Each ends by committing the menus into the option set.

void MainWindow::invertAndCommit(QAction* item) {
  // Inverts first, because the commit reads the item's new state.
  invert(item);
  ShowOptions(OptionsDirection::Commit);
}

void MainWindow::OptHiddenClick() { invertAndCommit(OptHidden); }
void MainWindow::OptSystemClick() { invertAndCommit(OptSystem); }
void MainWindow::OptWriteProtectedClick() { invertAndCommit(OptWriteProtected); }
void MainWindow::OptExifOffsetsClick() { invertAndCommit(OptExifOffsets); }
void MainWindow::OptAddMissingClick() { invertAndCommit(OptAddMissing); }
// A video's dates now read otherwise; the "Original value:" line follows.
void MainWindow::OptVideoLocalTimeClick() {
  invertAndCommit(OptVideoLocalTime);
  // The reload comes after the commit, so the read uses the new option.
  reloadOpenItem();
}
void MainWindow::OptPairsClick() { invertAndCommit(OptPairs); }
void MainWindow::OptPairsFromStillClick() { invertAndCommit(OptPairsFromStill); }
void MainWindow::OptPreviewClick() { invertAndCommit(OptPreview); }
void MainWindow::OptSetDirCreateTimeClick() { invertAndCommit(OptSetDirCreateTime); }
void MainWindow::OptErrDetailsClick() { invertAndCommit(OptErrDetails); }
void MainWindow::OptLogDetailsClick() { invertAndCommit(OptLogDetails); }
void MainWindow::OptToolsSetDirTimeClick() { invertAndCommit(OptToolsSetDirTime); }
void MainWindow::OptFilesFirstClick() { invertAndCommit(OptFilesFirst); }
void MainWindow::OptBreadthFirstClick() { invertAndCommit(OptBreadthFirst); }
void MainWindow::OptNewestSubdirClick() { invertAndCommit(OptNewestSubdir); }
void MainWindow::OptMainTime2Click() { invertAndCommit(OptMainTime2); }

// setCheckBox runs CheckBox_DateClick only when the box differs, and that handler commits on its
// own. The two lines after it cover the case where the box already matched.
void MainWindow::OptChangeDateClick() {
  invert(OptChangeDate);
  setCheckBox(CheckBox_Date, isChecked(OptChangeDate));
  DateTimePicker_Date->setEnabled(isChecked(OptChangeDate));
  ShowOptions(OptionsDirection::Commit);
}

void MainWindow::OptChangeTimeClick() {
  invert(OptChangeTime);
  setCheckBox(CheckBox_Time, isChecked(OptChangeTime));
  DateTimePicker_Time->setEnabled(isChecked(OptChangeTime));
  ShowOptions(OptionsDirection::Commit);
}

// Here the box leads: the date picker and the menu item follow the box's state.
void MainWindow::CheckBox_DateClick() {
  DateTimePicker_Date->setEnabled(CheckBox_Date->isChecked());
  OptChangeDate->setChecked(CheckBox_Date->isChecked());
  ShowOptions(OptionsDirection::Commit);
}

// The time box leads the same way: the time picker and the menu item follow it.
void MainWindow::CheckBox_TimeClick() {
  DateTimePicker_Time->setEnabled(CheckBox_Time->isChecked());
  OptChangeTime->setChecked(CheckBox_Time->isChecked());
  ShowOptions(OptionsDirection::Commit);
}

// Makes the clicked item the only checked source across both the date-kind list and the
// item-source list, and clears each-target. Position i of the source list pairs with position i of
// the target list wherever targets are copied from sources.
void MainWindow::selectSource(QAction* clicked) {
  const auto sources = sourceItems();
  for (QAction* item : sources) {
    if (item != clicked) check(item, false);
  }
  const auto itemSources = itemSourceItems();
  for (QAction* item : itemSources) check(item, item == clicked);
  check(clicked, true);
  check(OptSource_EachTarget, false);
  check(OptSource_EXIF, anyExifChecked(sources));
  if (std::find(itemSources.begin(), itemSources.end(), clicked) != itemSources.end()) {
    // The targets stay as they are: an item source cannot be one. Each item takes its own date.
    check(OptTarget_Source, false);
    check(OptOriginalTime, true);
  } else if (isChecked(OptTarget_Source)) {
    const auto targets = targetItems();
    // Example: clicking Modified while the target follows the source leaves checked only the
    // target at Modified's position.
    for (std::size_t i = 0; i < targets.size(); ++i) check(targets[i], isChecked(sources[i]));
    check(OptSource_EachTarget, false);
  }
  ShowOptions(OptionsDirection::Commit);
  // The "Original value:" line follows the new source at once.
  reloadOpenItem();
}

// Each source handler passes its own item to selectSource.
void MainWindow::OptSource_CreatedClick() { selectSource(OptSource_Created); }
void MainWindow::OptSource_ModifiedClick() { selectSource(OptSource_Modified); }
void MainWindow::OptSource_AccessClick() { selectSource(OptSource_Access); }
void MainWindow::OptSource_EXIF_DateTimeClick() { selectSource(OptSource_EXIF_DateTime); }
void MainWindow::OptSource_EXIF_DateTimeOriginalClick() {
  selectSource(OptSource_EXIF_DateTimeOriginal);
}
void MainWindow::OptSource_EXIF_DateTimeDigitizedClick() {
  selectSource(OptSource_EXIF_DateTimeDigitized);
}

void MainWindow::OptSource_FileNameClick() { selectSource(OptSource_FileName); }
void MainWindow::OptSource_TakeoutClick() { selectSource(OptSource_Takeout); }
void MainWindow::OptSource_XmpSidecarClick() { selectSource(OptSource_XmpSidecar); }
void MainWindow::OptSource_GpsClick() { selectSource(OptSource_Gps); }
void MainWindow::OptSource_EarliestClick() { selectSource(OptSource_Earliest); }

// askText gives no value when the dialog is cancelled, and the zone then stays as it was. An empty
// answer selects this computer's zone. Any other answer is kept only if it parses and loads.
void MainWindow::OptZoneClick() {
  engine::OptionSet& o = m_engine.options;
  const std::optional<QString> answer = m_dialogs.askText(
      this, QString::fromLatin1(kApplicationTitle),
      qtText(i18n::tr("Time zone of photos whose EXIF dates name no offset (a zone such as "
                      "Europe/Berlin or an offset such as +09:00); empty for this computer's "
                      "zone.")),
      qtText(o.OptZone));
  if (answer) {
    const std::string zone = answer->trimmed().toStdString();
    // This reason stands when parseZoneId fails, since loadZone is then never called to fill in
    // its own.
    std::string why = i18n::tr("no zone of that name or offset");
    const auto zoneId = engine::parseZoneId(zone);
    if (zone.empty() || (zoneId && engine::loadZone(m_engine.fs, *zoneId, &why))) {
      o.OptZone = zone;
    } else {
      showMessage(qtText(engine::ReplacePlaceholder(
          engine::ReplacePlaceholder(i18n::tr("The time zone \"%s%\" cannot be used: %r%."), "%s%",
                                     zone),
          "%r%", why)));
    }
  }
  // The item is set from the stored zone whatever the answer, so a cancel or a refused zone leaves
  // it showing the zone in force.
  check(OptZone, !o.OptZone.empty());
  ShowOptions(OptionsDirection::Commit);
  // EXIF dates without an offset may now read otherwise, so the open item is read again.
  reloadOpenItem();
}

// Follows the zone handler: a cancel keeps the pattern, and an empty one is accepted without
// checking. A pattern that checkNamePattern faults is refused with the matching text.
void MainWindow::OptNamePatternClick() {
  engine::OptionSet& o = m_engine.options;
  const std::optional<QString> answer = m_dialogs.askText(
      this, QString::fromLatin1(kApplicationTitle),
      qtText(i18n::tr("Pattern of the date in file names: YYYY or YY, MM, DD, hh, mm, ss, fff; ? "
                      "for any one character, * for any run of characters, \\x for the "
                      "character x.\r\nLeave it empty for the built-in rule.")),
      qtText(o.OptNamePattern));
  if (answer) {
    const std::string pattern = answer->trimmed().toStdString();
    const engine::NamePatternProblem problem = engine::checkNamePattern(pattern);
    if (pattern.empty() || problem == engine::NamePatternProblem::None) {
      o.OptNamePattern = pattern;
    } else {
      showMessage(qtText(i18n::tr(engine::namePatternProblemText(problem))));
    }
  }
  check(OptNamePattern, !o.OptNamePattern.empty());
  ShowOptions(OptionsDirection::Commit);
  reloadOpenItem();
}

// A name without a date may now have its folder's; the "Original value:" line follows.
void MainWindow::OptNameFromFolderClick() {
  invertAndCommit(OptNameFromFolder);
  reloadOpenItem();
}

// Turned on, it clears every source choice and target-follows-source. Turned off, it returns to a
// fixed state: source Modified, target following it, and only the Modified target checked.
void MainWindow::OptSource_EachTargetClick() {
  invert(OptSource_EachTarget);
  if (isChecked(OptSource_EachTarget)) {
    for (QAction* item : sourceItems()) check(item, false);
    for (QAction* item : itemSourceItems()) check(item, false);
    check(OptSource_EXIF, false);
    check(OptTarget_Source, false);
  } else {
    for (QAction* item : sourceItems()) check(item, item == OptSource_Modified);
    check(OptSource_EXIF, false);
    check(OptTarget_Source, true);
    for (QAction* item : targetItems()) check(item, item == OptTarget_Modified);
    check(OptTarget_EXIF, false);
  }
  ShowOptions(OptionsDirection::Commit);
  reloadOpenItem();
}

// An item source cannot be copied into the targets, so turning follow-source on is refused while
// one is chosen. The commit still runs, so the dependent items are refreshed.
void MainWindow::OptTarget_SourceClick() {
  if (const QAction* itemSource = checkedItemSource();
      itemSource != nullptr && !isChecked(OptTarget_Source)) {
    showItemSourceIsNoTargetMessage(itemSource);
    ShowOptions(OptionsDirection::Commit);
    return;
  }
  invert(OptTarget_Source);
  if (isChecked(OptTarget_Source)) {
    const auto sources = sourceItems();
    const auto targets = targetItems();
    // Copies the source choice into the targets by position, as selectSource does.
    for (std::size_t i = 0; i < targets.size(); ++i) check(targets[i], isChecked(sources[i]));
    check(OptSource_EachTarget, false);
  }
  ShowOptions(OptionsDirection::Commit);
}

// The count adds the XMP sidecar item to the target items. Example: with only Modified checked,
// clicking Modified sees a count of 1 on a checked item and leaves it. Clicking Created instead
// checks it.
void MainWindow::toggleTarget(QAction* clicked) {
  const auto targets = targetItems();
  const auto checkedCount = std::count_if(targets.begin(), targets.end(), isChecked) +
                            (isChecked(OptTarget_XmpSidecar) ? 1 : 0);
  // At least one target always remains.
  if (!(isChecked(clicked) && checkedCount == 1)) invert(clicked);
  ShowOptions(OptionsDirection::Commit);
}

void MainWindow::OptTarget_CreatedClick() { toggleTarget(OptTarget_Created); }
void MainWindow::OptTarget_ModifiedClick() { toggleTarget(OptTarget_Modified); }
void MainWindow::OptTarget_AccessClick() { toggleTarget(OptTarget_Access); }
void MainWindow::OptTarget_EXIF_DateTimeClick() { toggleTarget(OptTarget_EXIF_DateTime); }
void MainWindow::OptTarget_EXIF_DateTimeOriginalClick() {
  toggleTarget(OptTarget_EXIF_DateTimeOriginal);
}
void MainWindow::OptTarget_EXIF_DateTimeDigitizedClick() {
  toggleTarget(OptTarget_EXIF_DateTimeDigitized);
}

void MainWindow::OptTarget_XmpSidecarClick() { toggleTarget(OptTarget_XmpSidecar); }

// If every target is checked, the click reduces them to Modified alone; otherwise it checks them
// all. Example: with 3 of 6 checked, all 6 become checked.
void MainWindow::OptTarget_SelectAllClick() {
  const auto targets = targetItems();
  const bool all = std::all_of(targets.begin(), targets.end(), isChecked);
  for (QAction* item : targets) check(item, !all || item == OptTarget_Modified);
  ShowOptions(OptionsDirection::Commit);
}

// The item still shows its old state here, since the invert comes later. Checked therefore means
// undo is being switched off, and only then is clearing the history offered. The history is
// discarded only on Yes.
void MainWindow::OptUndoClick() {
  if (isChecked(OptUndo) && m_engine.undo.UndoAvailable() &&
      m_dialogs.message(this, QString::fromLatin1(kApplicationTitle),
                        qtText(i18n::tr("Undo has been disabled. Shall the current undo buffer "
                                        "be cleared as well?")),
                        MessageKind::Confirmation, Buttons::YesNo)) {
    m_engine.undo.DiscardUndoHistory();
    ToolsUndo->setEnabled(m_engine.undo.UndoAvailable());
  }
  invert(OptUndo);
  ShowOptions(OptionsDirection::Commit);
}

// check unchecks the other conversions when they are registered as a group in m_radioGroups.
void MainWindow::selectConversion(QAction* clicked) {
  check(clicked, true);
  ShowOptions(OptionsDirection::Commit);
}

void MainWindow::OptFtConversion_DEFAULTClick() { selectConversion(OptFtConversion_DEFAULT); }
void MainWindow::OptFtConversion_FileTimeToLocalFileTimeClick() {
  selectConversion(OptFtConversion_FileTimeToLocalFileTime);
}
void MainWindow::OptFtConversion_SystemTimeToTzSpecificLocalTimeClick() {
  selectConversion(OptFtConversion_SystemTimeToTzSpecificLocalTime);
}

// Keeps the two items opposite. Example: clicking a checked OptMainTime unchecks it and checks
// OptOriginalTime.
void MainWindow::swapBatchBase(QAction* clicked) {
  QAction* other = clicked == OptMainTime ? OptOriginalTime : OptMainTime;
  const bool wasChecked = isChecked(clicked);
  check(clicked, !wasChecked);
  check(other, wasChecked);
  ShowOptions(OptionsDirection::Commit);
}

void MainWindow::OptMainTimeClick() { swapBatchBase(OptMainTime); }
void MainWindow::OptOriginalTimeClick() { swapBatchBase(OptOriginalTime); }

// Show, not Commit: after the dialog, UpdateIncTime rebuilds the item's check and caption from the
// stored amounts.
void MainWindow::OptIncreaseTimeClick() {
  if (m_companions.increaseTime) m_companions.increaseTime->exec();
  ShowOptions(OptionsDirection::Show);
}

// A checked item means auto-save is being turned off. Deleting the file is offered then, but
// auto-save goes off whatever the answer. The question names only the file's name, not its folder.
void MainWindow::OptSaveSettingsClick() {
  if (isChecked(OptSaveSettings)) {
    const std::string fileName =
        pathBytes(QFileInfo(pathText(m_settings.defaultPath())).fileName());
    const QString question = qtText(engine::ReplacePlaceholder(
        i18n::tr("Disable auto-save of settings permanently?\r\n(If you click \"Yes\", the file "
                 "\"%s%\" will be deleted.)"),
        "%s%", fileName));
    if (m_dialogs.message(this, QString::fromLatin1(kApplicationTitle), question,
                          MessageKind::Confirmation, Buttons::YesNo)) {
      m_settings.DeleteDefaultSettingsFile();
    }
  }
  invert(OptSaveSettings);
  m_settings.setAutoSave(isChecked(OptSaveSettings));
  ShowOptions(OptionsDirection::Commit);
}

// The companion windows are not retranslated by FormRetranslate; each gets a LanguageChange event
// of its own, and those not created are skipped. The commit afterwards stores the chosen language.
void MainWindow::switchLanguage(QAction* clicked, std::string_view code) {
  m_translator.setLanguage(code);
  FormRetranslate();
  for (QWidget* window :
       {static_cast<QWidget*>(m_companions.about), static_cast<QWidget*>(m_companions.increaseTime),
        static_cast<QWidget*>(m_companions.progress)}) {
    if (window == nullptr) continue;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window, &change);
  }
  check(clicked, true);
  ShowOptions(OptionsDirection::Commit);
}

void MainWindow::OptLang_DEFAULTClick() {
  // The translator gets the code for the system choice, while commitOptions stores kSystemChoice
  // itself, because the default item is checked.
  switchLanguage(OptLang_DEFAULT, engine::TranslatorCode(engine::kSystemChoice));
}
void MainWindow::OptLang_ENClick() { switchLanguage(OptLang_EN, engine::kLanguageEnglish); }
void MainWindow::OptLang_DEClick() { switchLanguage(OptLang_DE, engine::kLanguageGerman); }

// raise and activateWindow bring the window forward when it is already open.
void MainWindow::AboutClick() {
  if (!m_companions.about) return;
  m_companions.about->show();
  m_companions.about->raise();
  m_companions.about->activateWindow();
}

}  // namespace tavik::ui
