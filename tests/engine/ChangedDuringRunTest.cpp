// An item or folder swapped for a link to something outside the tree (or for another item)
// between its listing and a step of a run: every kind of run leaves the outside alone and
// counts the item as changed during the run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "JpegFixture.h"
#include "MemoryTree.h"
#include "engine/CopyDates.h"
#include "engine/CsvFiles.h"
#include "engine/DirDates.h"
#include "engine/SetDates.h"

namespace tavik::engine {
namespace {

using platform::MemoryFileSystem;
using testing::at;
using testing::kModifiedOnly;
using Step = MemoryFileSystem::Step;

// Only the fifth of the six target flags is set. originalTarget passes it to SetTargets.
constexpr KindFlags kOriginalOnly{false, false, false, false, true, false};

// A run whose item `item` is swapped for a link to `outside`; `write` is the step that would
// write it.
struct Case {
  const char* name;
  // Adds the run's items under the tree and may change the engine's options before the run.
  void (*build)(platform::MemoryFileSystem&, Engine&);
  // Runs the step under test and returns its counters, which the test checks for errors.
  RunCounters (*run)(Engine&);
  const char* item;
  const char* outside;
  // The step the hook waits for when the moment is Moment::BeforeTheWrite.
  Step write;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// When the link takes the item's place: before the run's first look at it (a walk must notice
// without its own look), or between its reading and its writing.
enum class Moment { BeforeItsFirstStep, BeforeTheWrite };

void PrintTo(Moment moment, std::ostream* out) {
  *out << (moment == Moment::BeforeItsFirstStep ? "before its first step" : "before the write");
}

using Param = std::tuple<Case, Moment>;

class ChangedDuringRun : public testing::MemoryTree, public ::testing::WithParamInterface<Param> {
 protected:
  // The outside holds a photo and a folder holding a photo, all dated 1990. Any write that follows
  // the link would change one of the four values Outside records.
  ChangedDuringRun() {
    targets(kModifiedOnly);
    fs.addFile("/outside/x.jpg", photo(true), times(at(1990, 1, 1)));
    fs.addFile("/outside/dir/x.jpg", photo(true), times(at(1990, 1, 1)));
    dir("/outside/dir", at(1990, 1, 1));
  }

  // A snapshot of the outside, compared with the defaulted == before and after a run.
  struct Outside {
    std::vector<std::uint8_t> content;
    platform::ItemTimes file;
    platform::ItemTimes dir;
    platform::ItemTimes dirFile;
    friend bool operator==(const Outside&, const Outside&) = default;
  };
  Outside outside() const {
    return {fs.content("/outside/x.jpg"), fs.times("/outside/x.jpg"), fs.times("/outside/dir"),
            fs.times("/outside/dir/x.jpg")};
  }

 public:
  // Public because the lambdas in kWalks, outside the class, call it. With withOriginal false, the
  // layout's original date is reset, so the photo lacks that tag.
  static std::vector<std::uint8_t> photo(bool withOriginal) {
    ::tavik::testing::ExifSpec layout;
    if (!withOriginal) layout.original.reset();
    return ::tavik::testing::exifJpeg(layout);
  }
};

// All three item times are k2000, well before any date a run writes, so every item has a date to
// change.
platform::ItemTimes old() {
  constexpr platform::TimeStamp k2000{946'684'800, 0};
  return {k2000, k2000, k2000};
}

// Depth-first set over /r with base 2015-06-07, shared by the cases that walk a tree.
RunCounters setTree(Engine& engine) {
  DateTimeValue base = at(2015, 6, 7);
  return SetDatesDepthFirst(engine, "/r", base);
}

// Turns off OptTarget_Source and selects kOriginalOnly, so the run writes inside the JPEG
// (Step::Patch or Step::WriteAnew) instead of only the file's times.
void originalTarget(Engine& engine) {
  engine.options.OptTarget_Source = false;
  engine.options.SetTargets(kOriginalOnly);
}

const Case kWalks[] = {
    {"TimesDepthFirst",
     [](MemoryFileSystem& fs, Engine&) { fs.addFile("/r/sub/a.jpg", {}, old()); }, setTree,
     "/r/sub/a.jpg", "/outside/x.jpg", Step::WriteTimes},
    {"TimesBreadthFirst",
     [](MemoryFileSystem& fs, Engine&) {
       fs.addFile("/r/sub/a.jpg", {}, old());
       fs.addFile("/r/sub/b.jpg", {}, old());
     },
     [](Engine& engine) {
       DateTimeValue base = at(2015, 6, 7);
       return SetDatesBreadthFirst(engine, "/r", base);
     },
     "/r/sub/a.jpg", "/outside/x.jpg", Step::WriteTimes},
    {"ExifPatch",
     [](MemoryFileSystem& fs, Engine& engine) {
       fs.addFile("/r/a.jpg", ChangedDuringRun::photo(true), old());
       originalTarget(engine);
     },
     setTree, "/r/a.jpg", "/outside/x.jpg", Step::Patch},
    {"WrittenAnew",
     [](MemoryFileSystem& fs, Engine& engine) {
       fs.addFile("/r/a.jpg", ChangedDuringRun::photo(false), old());
       originalTarget(engine);
       // Lets a photo lacking the tag get it written in, which is why this case waits for
       // Step::WriteAnew.
       engine.options.OptAddMissing = true;
     },
     setTree, "/r/a.jpg", "/outside/x.jpg", Step::WriteAnew},
    {"AFolderOnTheWay",
     [](MemoryFileSystem& fs, Engine&) { fs.addFile("/r/sub/a.jpg", {}, old()); }, setTree,
     "/r/sub", "/outside/dir", Step::List},
    {"DirectoryDates", [](MemoryFileSystem& fs, Engine&) { fs.addFile("/r/sub/a.jpg", {}, old()); },
     [](Engine& engine) {
       // SetDirDatesFromFiles returns more than counters, so only its counters are passed on.
       return SetDirDatesFromFiles(engine, "/r", DirDateFrom::NewestFile, 0).counters;
     },
     "/r/sub", "/outside/dir", Step::WriteTimes},
    {"CopyByPath",
     [](MemoryFileSystem& fs, Engine&) {
       fs.addFile("/s/sub/a.jpg", {}, old());
       fs.addFile("/t/sub/a.jpg", {}, old());
     },
     [](Engine& engine) { return CopyDatesByPath(engine, "/s", "/t"); }, "/t/sub/a.jpg",
     "/outside/x.jpg", Step::WriteTimes},
    {"CopyByNameAndSize",
     [](MemoryFileSystem& fs, Engine&) {
       fs.addFile("/s/a.jpg", {}, old());
       fs.addFile("/t/sub/a.jpg", {}, old());
     },
     [](Engine& engine) { return CopyDatesByNameSize(engine, "/s", "/t"); }, "/t/sub/a.jpg",
     "/outside/x.jpg", Step::WriteTimes},
};

// A path a CSV file names is followed as named: only a swap after its first look is a change.
const Case kNamed[] = {
    {"CsvImport",
     [](MemoryFileSystem& fs, Engine&) {
       fs.addFile("/p/a.jpg", {}, old());
       // A header row and one row naming /p/a.jpg with its modified date.
       const std::string csv = "\"file\",\"modified\"\r\n\"/p/a.jpg\",\"20150607080910\"\r\n";
       fs.addFile("/in.csv", {csv.begin(), csv.end()});
     },
     [](Engine& engine) { return ImportCsv(engine, "/in.csv"); }, "/p/a.jpg", "/outside/x.jpg",
     Step::WriteTimes},
};

TEST_P(ChangedDuringRun, TheOutsideStaysAsItWasAndTheItemIsCounted) {
  const auto& [c, moment] = GetParam();
  c.build(fs, engine);
  const std::string item = c.item;
  const std::string target = c.outside;
  // Step::Any makes the hook fire before the first step of any kind on the item; otherwise it
  // waits for the case's write step. Either way, the item is replaced by a symlink to the outside.
  fs.beforeStep(moment == Moment::BeforeItsFirstStep ? Step::Any : c.write, item,
                [this, item, target] { fs.addSymlink(item, target); });
  // Taken after build and before the run, so only the run could account for a difference.
  const Outside before = outside();
  const RunCounters counters = c.run(engine);
  EXPECT_EQ(outside(), before);
  // The swap must count as an error, and the last failure must name it as a change during the run,
  // not as some other file error.
  EXPECT_GT(counters.errorTotal(), 0);
  EXPECT_EQ(fs.lastFailure().error, platform::FsError::ChangedDuringRun);
}

// Builds the test name from the case name and the moment, e.g. ExifPatchSwappedBeforeTheWrite.
std::string nameOf(const ::testing::TestParamInfo<Param>& info) {
  const auto& [c, moment] = info.param;
  return std::string(c.name) + (moment == Moment::BeforeItsFirstStep ? "SwappedBeforeItsFirstStep"
                                                                     : "SwappedBeforeTheWrite");
}

INSTANTIATE_TEST_SUITE_P(Walks, ChangedDuringRun,
                         ::testing::Combine(::testing::ValuesIn(kWalks),
                                            ::testing::Values(Moment::BeforeItsFirstStep,
                                                              Moment::BeforeTheWrite)),
                         nameOf);
// Only the write moment is paired here, because a named path is followed as the CSV gives it.
INSTANTIATE_TEST_SUITE_P(Named, ChangedDuringRun,
                         ::testing::Combine(::testing::ValuesIn(kNamed),
                                            ::testing::Values(Moment::BeforeTheWrite)),
                         nameOf);

class ChangedDuringRunInMemory : public testing::MemoryTree {};

// A regular file replaces a.jpg just before its time write. The run must refuse it, leave its 1990
// times and count exactly one FileAccessErrors.
TEST_F(ChangedDuringRunInMemory, AFileSwappedForAnotherBeforeItsWriteKeepsItsTimes) {
  targets(kModifiedOnly);
  file("/r/a.jpg");
  // file() puts a fresh a.jpg in place with 1990 times, so the item is no longer the one that was
  // listed.
  fs.beforeStep(Step::WriteTimes, "/r/a.jpg", [&] { file("/r/a.jpg", at(1990, 1, 1)); });
  DateTimeValue base = at(2015, 6, 7);
  const RunCounters counters = SetDatesDepthFirst(engine, "/r", base);
  EXPECT_EQ(fs.times("/r/a.jpg"), times(at(1990, 1, 1)));
  EXPECT_EQ(counters.FileAccessErrors, 1);
  EXPECT_EQ(fs.lastFailure().error, platform::FsError::ChangedDuringRun);
}

}  // namespace
}  // namespace tavik::engine
