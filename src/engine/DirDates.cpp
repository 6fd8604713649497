#include "engine/DirDates.h"

#include "engine/DateTimeValue.h"
#include "engine/DirectoryListing.h"
#include "engine/SingleItem.h"

namespace tavik::engine {
namespace {

// The newest or oldest of the candidates offered; an equal value changes nothing. Values are
// compared on the continuous day count: before 1899-12-30 a later time of day is a smaller
// fraction of its day, subtracted.
class Candidate {
 public:
  explicit Candidate(DirDateFrom from) : m_from(from) {}
  void offer(DateTimeValue value) {
    const double days = continuousDays(value);
    const double taken = continuousDays(m_result);
    if (!m_taken || (m_from == DirDateFrom::NewestFile ? days > taken : days < taken)) {
      m_result = value;
      m_taken = true;
    }
  }
  DateTimeValue result() const { return m_result; }

 private:
  DirDateFrom m_from;
  bool m_taken = false;
  DateTimeValue m_result = 0;
};

// The date the directory took, 0 for none.
DateTimeValue dirDates(Engine& engine, const std::string& directory, DirDateFrom from,
                       DateTimeValue mainDate) {
  Candidate candidate(from);
  const std::string dir = withSeparator(directory);
  engine.logItem(dir);
  ++engine.run.counters.Dirs;
  DirectoryLists lists = ListDirectory(engine, dir);

  SortPaths(lists.subdirectories);
  for (const std::string& sub : lists.subdirectories) {
    if (cancelRequested(engine)) break;
    const DateTimeValue subResult = dirDates(engine, sub, from, mainDate);
    if (engine.options.OptLatestSubdir && subResult != 0) candidate.offer(subResult);
  }
  SortPaths(lists.files);
  for (const std::string& file : lists.files) {
    if (cancelRequested(engine)) break;
    DateTimeValue value = 0;
    if (ReadFileSourceDate(engine, file, RunScope::RunInProgress, value)) candidate.offer(value);
  }

  // 0 is no date; a date before 1899-12-30 is negative and as good as any other.
  DateTimeValue result = candidate.result();
  if (engine.options.OptMainTime2 && result == 0) result = mainDate;
  // A directory without a date counts as an error; so does one that cannot be written, once:
  // a failed read or write has counted itself already.
  const std::int32_t countedBefore = engine.run.counters.DirAccessErrors;
  if (result == 0 || (!SaveDirDate(engine, dir, RunScope::RunInProgress, result) &&
                      engine.run.counters.DirAccessErrors == countedBefore)) {
    ++engine.run.counters.DirAccessErrors;
  }
  return result;
}

}  // namespace

DirDatesResult SetDirDatesFromFiles(Engine& engine, const std::string& directory, DirDateFrom from,
                                    DateTimeValue mainDate) {
  engine.StartRun();
  engine.StartChanges();
  const DateTimeValue date = dirDates(engine, directory, from, mainDate);
  return DirDatesResult{date, engine.run.counters};
}

}  // namespace tavik::engine
