// CSV export and import.
#include "MemoryTree.h"
#include "engine/CsvFiles.h"
#include "engine/CsvFormat.h"
#include "engine/RememberedDates.h"
#include "engine/SetDates.h"

namespace tavik::engine {
namespace {

using testing::at;
using testing::kModifiedOnly;

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

class Csv : public testing::MemoryTree {
 protected:
  Csv() {
    dir("/p", at(1999, 12, 31, 23, 59, 59));
    file("/p/a.jpg", at(2010, 1, 2, 3, 4, 5));
    dir("/out");
  }
  RunCounters import(const std::string& content) {
    fs.addFile("/out/in.csv", bytes(content));
    return ImportCsv(engine, "/out/in.csv");
  }
};

TEST(CsvFormat, ReadingRulesCutALineIntoCells) {
  struct Case {
    const char* line;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {R"("file","created")", {"file", "created"}},
      {R"(  "a ""b"" c" , x,,"y")", {"a \"b\" c", "x", "", "y"}},
      {"/p/with blank,20100101000000", {"/p/with", "blank", "20100101000000"}},
      {R"("a"tail,b)", {"a", "tail", "b"}},
      {R"("never closed)", {"never closed"}},
      {"a,", {"a", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCsvLine(c.line), c.cells);
  }
}

TEST(CsvFormat, ParsesFourteenDigitDates) {
  EXPECT_EQ(formatDisplayDateTime(*ParseCsvDate("20120229235959")), "29.02.2012 23:59:59");
  EXPECT_EQ(formatDisplayDateTime(*ParseCsvDate("2012 2 9 1 2 3")), "09.02.2012 01:02:03");
  EXPECT_FALSE(ParseCsvDate("20121301000000"));
  EXPECT_FALSE(ParseCsvDate(""));
  EXPECT_FALSE(ParseCsvDate("2012"));  // day 0
}

TEST_F(Csv, ExportsTheRememberedDatesByteForByte) {
  targets({true, false, false, false, false, false});
  engine.options.OptTarget_Source = true;  // remembering keeps these targets
  StartRemembering(engine);
  engine.RememberedKinds = {true, false, false, false, false, false};
  engine.RememberList->push_back(MyDateFile{{}, "/p/a.jpg", false});
  engine.RememberList->back().dates[DateKind::Created] = at(2010, 1, 2, 3, 4, 5);
  const RunCounters counters = ExportRememberedCsv(engine, "/out/r.csv");
  EXPECT_EQ(text(fs.content("/out/r.csv")),
            "\"file\",\"created\"\r\n\"/p/a.jpg\",\"20100102030405\"\r\n");
  EXPECT_EQ(counters.Files, 1);
}

TEST_F(Csv, ExportsATreeWithEmptyExifCellsWhereThereIsNoDate) {
  targets({false, true, false, true, false, false});
  ExportTreeCsv(engine, "/p", "/out/t.csv");
  EXPECT_EQ(text(fs.content("/out/t.csv")),
            "\"file\",\"modified\",\"exifdt\"\r\n"
            "\"/p/\",\"19991231235959\",\"\"\r\n"
            "\"/p/a.jpg\",\"20100102030405\",\"\"\r\n");
}

TEST_F(Csv, ARoundTripRestoresTheDatesInOneUndoEntry) {
  file("/p/sub/b \"quoted\".jpg", at(2011, 11, 11, 11, 11, 11));
  ExportTreeCsv(engine, "/p", "/out/t.csv");
  DateTimeValue base = at(2020, 1, 1);
  engine.options.OptToolsSetDirTime = true;
  SetDatesDepthFirst(engine, "/p", {}, base, true);
  const std::size_t entries = engine.undo.size();

  const RunCounters counters = ImportCsv(engine, "/out/t.csv");
  EXPECT_EQ(shown("/p/"), "31.12.1999 23:59:59");
  EXPECT_EQ(shown("/p/a.jpg"), "02.01.2010 03:04:05");
  EXPECT_EQ(shown("/p/sub/b \"quoted\".jpg"), "11.11.2011 11:11:11");
  EXPECT_EQ(counters, (RunCounters{2, 2, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(engine.undo.size(), entries + 1);
  EXPECT_EQ(engine.undo.newest().Items.size(), 4u);
  EXPECT_EQ(ui.progressShown, 1);
}

TEST_F(Csv, HeadersInAnyCaseAndOrderWithExtraColumns) {
  const RunCounters counters =
      import("\"Modified\",\"comment\",\"FILE\"\r\n\"20050505050505\",\"x\",\"/p/a.jpg\"\r\n");
  EXPECT_EQ(counters.Files, 1);
  EXPECT_EQ(engine.options.TargetSet(), kModifiedOnly);
  EXPECT_EQ(shown("/p/a.jpg"), "05.05.2005 05:05:05");
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0],
            "For processing, the options will be adjusted as follows:\r\n\r\n"
            "Target date:\r\n- Modified\r\n");
}

TEST_F(Csv, LinesThatCannotBeAppliedAreCountedAndSkipped) {
  file("/p/with blank");
  const RunCounters counters = import(
      "\"file\",\"modified\"\r\n"
      "/p/with blank,\"20050505050505\"\r\n"  // unquoted: cut at the blank
      "\"/p/a.jpg\"\r\n"                      // too few cells
      "\"/p/a.jpg\",\"2005\"\r\n"             // no valid date
      "\r\n"
      "\"\",\"20050505050505\"\r\n"  // no path
      "\"/p/a.jpg\",\"20060606060606\"\r\n");
  EXPECT_EQ(counters.FileAccessErrors, 4);
  EXPECT_EQ(counters.Files, 1);
  EXPECT_EQ(shown("/p/a.jpg"), "06.06.2006 06:06:06");
  EXPECT_EQ(shown("/p/with blank"), "01.01.2000 00:00:00");
  EXPECT_EQ(engine.run.log.lines(),
            (std::vector<std::string>{"ERR:FILEACCESS /p/with", "ERR:FILEACCESS /p/a.jpg",
                                      "ERR:FILEACCESS /p/a.jpg", "ERR:FILEACCESS /out/in.csv:6"}));
}

TEST_F(Csv, BadHeadersAndEmptyOrMissingFilesShowAMessage) {
  import("\"name\",\"modified\"\r\n\"/p/a.jpg\",\"20050505050505\"\r\n");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0],
            "The first line of your CSV file contains invalid or incomplete headers. Valid "
            "headers are:\r\n\r\n- file (mandatory)\r\n- created\r\n- modified\r\n"
            "- lastaccess\r\n- exifdt\r\n- exifdto\r\n- exifdtd\r\n");
  EXPECT_EQ(ui.progressShown, 0);

  import("");
  EXPECT_EQ(ui.messages.back(), "The CSV file is empty!");
  ImportCsv(engine, "/out/missing.csv");
  EXPECT_EQ(ui.messages.back(), "The CSV file is empty!");
  EXPECT_EQ(engine.run.log.lines().back(), "Error reading CSV file!");
}

TEST_F(Csv, ADeclinedImportChangesNothing) {
  ui.answer = false;
  const RunCounters counters =
      import("\"file\",\"modified\"\r\n\"/p/a.jpg\",\"20050505050505\"\r\n");
  EXPECT_EQ(counters, RunCounters{});
  EXPECT_EQ(ui.progressShown, 0);
  EXPECT_EQ(shown("/p/a.jpg"), "02.01.2010 03:04:05");
  EXPECT_FALSE(engine.undo.UndoAvailable());
}

TEST_F(Csv, AnExportThatCannotBeWrittenLeavesNoFile) {
  fs.failWrite("/out/t.csv");
  const RunCounters counters = ExportTreeCsv(engine, "/p", "/out/t.csv");
  EXPECT_FALSE(fs.exists("/out/t.csv"));
  EXPECT_EQ(counters.FileAccessErrors, 1);
  const auto& log = engine.run.log.lines();
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"Error writing CSV file!", "ERR:FILEACCESS /out/t.csv"}));
}

}  // namespace
}  // namespace tavik::engine
