#include "engine/RememberedDates.h"

#include <algorithm>

#include "engine/DirectoryListing.h"
#include "engine/FileTimes.h"
#include "engine/ItemDateIO.h"
#include "engine/Placeholder.h"
#include "engine/RenameFiles.h"
#include "i18n/Tr.h"

namespace tavik::engine {
namespace {

using i18n::tr;

constexpr std::string_view kKindLines[kDateKindCount] = {
    i18n::trNoop("- Created"),
    i18n::trNoop("- Modified"),
    i18n::trNoop("- Last access"),
    i18n::trNoop("- EXIF Date Time"),
    i18n::trNoop("- EXIF Date Time Original"),
    i18n::trNoop("- EXIF Date Time Digitized")};

void remember(Engine& engine, const std::string& path, ItemKind item) {
  ItemRead read;
  if (ReadItemDates(engine, path, item, engine.run.counters, read)) {
    engine.RememberList->push_back(MyDateFile{read.dates,
                                              path,
                                              item == ItemKind::Directory,
                                              ExactTimes::of(read.fileTimes.stamps),
                                              {},
                                              {}});
  }
}

// Writes one stored file back into `kinds`, its former content too where the record holds it:
// unlocked when allowed, else counted as write-protected. An EXIF date the file did not have
// when it was stored is left alone, as an empty cell of a CSV file is.
void restoreFile(Engine& engine, const MyDateFile& item, const KindFlags& kinds) {
  engine.logItem(item.FileName);
  ++engine.run.counters.Files;
  const FileUnlock unlock(engine, item.FileName);
  if (!unlock.writable()) {
    ++engine.run.counters.WriteProtected;
    return;
  }
  KindFlags present = kinds;
  for (DateKind kind : kAllDateKinds) {
    if (isExifKind(kind) && item.dates[kind] == 0) {
      present[static_cast<std::size_t>(index(kind))] = false;
    }
  }
  engine.plan.setTargets(present);
  // A failure was counted.
  static_cast<void>(WriteItemDates(engine, item.FileName, item.dates, ItemKind::File,
                                   engine.run.counters, &item.exact, &item.content));
  engine.plan.setTargets(kinds);
}

void restoreDirectory(Engine& engine, const MyDateFile& item) {
  engine.logItem(item.FileName);
  ++engine.run.counters.Dirs;
  // A failure was counted.
  static_cast<void>(WriteItemDates(engine, item.FileName, item.dates, ItemKind::Directory,
                                   engine.run.counters, &item.exact));
}

// Date and time come from the stored values, into exactly the given kinds.
void replaceWholeDates(Engine& engine, const KindFlags& kinds) {
  engine.options.OptTime = true;
  engine.options.OptDate = true;
  engine.options.OptTarget_Source = false;
  engine.options.SetTargets(kinds);
}

}  // namespace

std::string KindListText(const KindFlags& kinds) {
  std::string text = tr("Target date:") + "\r\n";
  for (DateKind kind : kAllDateKinds) {
    if (isSet(kinds, kind)) text += tr(kKindLines[static_cast<std::size_t>(index(kind))]) + "\r\n";
  }
  return text;
}

void StartRemembering(Engine& engine) {
  engine.RememberList.emplace();
  engine.RememberedKinds = engine.options.TargetSet();
}

RunCounters RememberFiles(Engine& engine, const std::vector<std::string>& files) {
  engine.options.targetTheSource();
  engine.StartRun();
  StartRemembering(engine);
  engine.run.startProgress(files.size());
  for (const std::string& path : files) {
    if (cancelRequested(engine)) break;
    engine.logItem(path);
    ++engine.run.counters.Files;
    remember(engine, path, ItemKind::File);
    ++engine.run.ProgressDone;
  }
  return engine.run.counters;
}

RunCounters RememberTree(Engine& engine, const std::string& directory) {
  engine.options.targetTheSource();
  engine.StartRun();
  if (!engine.RememberList) StartRemembering(engine);
  WalkTree(
      engine, directory, TreeDirectories::Items,
      [&](const std::string& dir) { remember(engine, dir, ItemKind::Directory); },
      [&](const std::string& path, const platform::DirEntry&) {
        remember(engine, path, ItemKind::File);
      });
  return engine.run.counters;
}

RunCounters WriteBackRemembered(Engine& engine) {
  engine.run.ResetRun();
  const std::string question = tr("For processing, the options will be adjusted as follows:") +
                               "\r\n\r\n" + KindListText(engine.RememberedKinds);
  if (!engine.ui.ask(question, QuestionKind::OkCancelInformation)) return engine.run.counters;
  engine.ui.showProgress();
  replaceWholeDates(engine, engine.RememberedKinds);
  engine.StartRun();
  engine.StartChanges();
  if (!engine.RememberList) return engine.run.counters;
  engine.run.startProgress(engine.RememberList->size());
  for (const MyDateFile& item : *engine.RememberList) {
    if (cancelRequested(engine)) break;
    if (!item.IsDir) {
      restoreFile(engine, item, engine.RememberedKinds);
    } else if (engine.options.OptToolsSetDirTime) {
      restoreDirectory(engine, item);
    }
    ++engine.run.ProgressDone;
  }
  return engine.run.counters;
}

void ForgetRemembered(Engine& engine) {
  if (engine.RememberList) engine.RememberList->clear();
}

void DiscardRemembered(Engine& engine) { engine.RememberList.reset(); }

RunCounters UndoLastEntry(Engine& engine) {
  engine.run.ResetRun();
  if (!engine.undo.UndoAvailable()) return engine.run.counters;
  const UndoEntry& entry = engine.undo.newest();
  // An entry of a run that renamed files holds its renames; the dates stayed as they were.
  const bool renames = std::any_of(entry.Items.begin(), entry.Items.end(),
                                   [](const MyDateFile& item) { return !item.RenamedTo.empty(); });
  std::string question = ReplacePlaceholder(renames ? tr("Undo %n% renames, processed on %t% ?")
                                                    : tr("Undo %n% changes, processed on %t% ?"),
                                            "%n%", std::to_string(entry.Items.size()));
  question = ReplacePlaceholder(question, "%t%", formatDisplayDateTime(entry.Timestamp));
  if (!renames) question += "\r\n\r\n" + KindListText(entry.Targets);
  if (!engine.ui.ask(question, QuestionKind::OkCancelConfirmation)) return engine.run.counters;

  replaceWholeDates(engine, entry.Targets);
  engine.StartRun();
  engine.ui.showProgress();
  const bool undoWasOn = engine.options.OptUndo;
  engine.options.OptUndo = false;
  bool cancelled = false;
  engine.run.startProgress(entry.Items.size());
  for (const MyDateFile& item : entry.Items) {
    ++engine.run.ProgressDone;
    if (!item.RenamedTo.empty()) continue;
    if (cancelRequested(engine)) {
      cancelled = true;
      break;
    }
    if (item.IsDir) {
      restoreDirectory(engine, item);
    } else {
      restoreFile(engine, item, entry.Targets);
    }
  }
  if (!cancelled && renames) {
    RenameBack(engine, entry.Items);
    cancelled = engine.run.CancelRequested;
  }
  engine.options.OptUndo = undoWasOn;
  if (!cancelled) engine.undo.RemoveNewestEntry();
  return engine.run.counters;
}

}  // namespace tavik::engine
