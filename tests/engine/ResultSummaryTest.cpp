// The summary text that ends a batch run: header, problem lines, plural and singular wording,
// the capital first letter, and the German texts.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "engine/ResultSummary.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::engine {
namespace {

struct SummaryCase {
  const char* name;
  RunCounters counters;
  ReadOnlyFiles readOnlyFiles;
  std::string expected;
};

const std::string kWithoutErrors = " have been processed without errors.";
const std::string kWithErrors = " have been processed, but with errors:";

RunCounters counters(std::int32_t files, std::int32_t dirs) {
  RunCounters c;
  c.Files = files;
  c.Dirs = dirs;
  return c;
}

RunCounters with(RunCounters c, std::int32_t RunCounters::*field, std::int32_t count) {
  c.*field = count;
  return c;
}

TEST(ResultSummaryText, HeaderAndLinesFollowTheCounters) {
  RunCounters everyLine = counters(5, 2);
  everyLine.WriteProtected = 1;
  everyLine.FileAccessErrors = 1;
  everyLine.NoSource = 1;
  everyLine.DirAccessErrors = 1;
  everyLine.NoExif = 1;
  everyLine.ExifWriteErrors = 1;

  const SummaryCase cases[] = {
      {"nothing processed keeps the leading digit", counters(0, 0), ReadOnlyFiles::LeftAlone,
       "0 files and 0 directories" + kWithoutErrors},
      {"one file is capitalised", counters(1, 0), ReadOnlyFiles::LeftAlone,
       "One file and 0 directories" + kWithoutErrors},
      {"one directory", counters(3, 1), ReadOnlyFiles::LeftAlone,
       "3 files and one directory" + kWithoutErrors},
      {"one file without EXIF", with(counters(2, 1), &RunCounters::NoExif, 1),
       ReadOnlyFiles::LeftAlone,
       "2 files and one directory" + kWithErrors + "\r\n- One file had no EXIF data."},
      {"write protection with the option ticked",
       with(counters(3, 0), &RunCounters::WriteProtected, 3), ReadOnlyFiles::Unlocked,
       "3 files and 0 directories" + kWithErrors +
           "\r\n- 3 times, the write-protection could not be disabled (medium was "
           "write-protected)."},
      {"write protection with the option unticked",
       with(counters(3, 0), &RunCounters::WriteProtected, 3), ReadOnlyFiles::LeftAlone,
       "3 files and 0 directories" + kWithErrors + "\r\n- 3 files were write-protected."},
      {"one write protection with the option ticked",
       with(counters(1, 0), &RunCounters::WriteProtected, 1), ReadOnlyFiles::Unlocked,
       "One file and 0 directories" + kWithErrors +
           "\r\n- One time, the write-protection could not be disabled (medium was "
           "write-protected)."},
      {"EXIF write errors have their line", with(counters(4, 0), &RunCounters::ExifWriteErrors, 4),
       ReadOnlyFiles::LeftAlone,
       "4 files and 0 directories" + kWithErrors +
           "\r\n- The EXIF dates of 4 files could not be written."},
      {"large counts have no thousands separator",
       with(counters(1000, 2000), &RunCounters::FileAccessErrors, 1000), ReadOnlyFiles::LeftAlone,
       "1000 files and 2000 directories" + kWithErrors +
           "\r\n- 1000 file dates could not be accessed (maybe in use by another program, "
           "stored on a write-protected medium or invalid filename)."},
      {"plural directory access and missing sources",
       with(with(counters(2, 7), &RunCounters::DirAccessErrors, 7), &RunCounters::NoSource, 2),
       ReadOnlyFiles::LeftAlone,
       "2 files and 7 directories" + kWithErrors +
           "\r\n- 2 files had no matching source file to copy from."
           "\r\n- 7 directory dates could not be accessed (maybe in use by another program, "
           "stored on a write-protected medium or invalid filename)."},
      {"every line, in order", everyLine, ReadOnlyFiles::LeftAlone,
       "5 files and 2 directories" + kWithErrors +
           "\r\n- One file was write-protected."
           "\r\n- One file date could not be accessed (maybe in use by another program, stored "
           "on a write-protected medium or invalid filename)."
           "\r\n- One file had no matching source file to copy from."
           "\r\n- One directory date could not be accessed (maybe in use by another program, "
           "stored on a write-protected medium or invalid filename)."
           "\r\n- One file had no EXIF data."
           "\r\n- The EXIF dates of one file could not be written."},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResultSummaryText(c.counters, c.readOnlyFiles), c.expected);
  }
}

TEST(ResultSummaryText, ItemsWithoutASourceAreNamedForWhatTheyLacked) {
  const RunCounters one = with(counters(2, 0), &RunCounters::NoSource, 1);
  const RunCounters three = with(counters(4, 1), &RunCounters::NoSource, 3);
  const struct {
    RunCounters counters;
    MissingSource missing;
    const char* line;
  } rows[] = {
      {one, MissingSource::SourceFile, "One file had no matching source file to copy from."},
      {three, MissingSource::SourceFile, "3 files had no matching source file to copy from."},
      {one, MissingSource::NameDate, "One file or directory had no date in its name."},
      {three, MissingSource::NameDate, "3 files or directories had no date in their names."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const std::string text =
        ResultSummaryText(row.counters, ReadOnlyFiles::LeftAlone, UpperFirstByCLocale, row.missing);
    EXPECT_TRUE(text.ends_with(kWithErrors + "\r\n- " + row.line)) << text;
  }
  OptionSet options;
  EXPECT_EQ(MissingSourceOf(options), MissingSource::SourceFile);
  options.SelectItemSource(ItemSource::FileName);
  EXPECT_EQ(MissingSourceOf(options), MissingSource::NameDate);
}

TEST(ResultSummaryText, OnlyTheHeaderGoesThroughTheCapitaliser) {
  const auto mark = [](std::string_view text) {
    std::string marked(1, '[');
    marked.append(text).push_back(']');
    return marked;
  };
  EXPECT_EQ(ResultSummaryText(with(counters(1, 1), &RunCounters::NoExif, 1),
                              ReadOnlyFiles::LeftAlone, mark),
            "[one file and one directory" + kWithErrors + "]\r\n- One file had no EXIF data.");
}

TEST(ResultSummaryText, GermanHeaderStartsWithACapitalAfterSubstitution) {
  platform::MemoryFileSystem fs;
  i18n::Translator german(fs, "/program");
  german.setLanguage("de_DE");
  ASSERT_TRUE(german.hasCatalogue());
  const i18n::ScopedTranslator active(german);

  EXPECT_EQ(ResultSummaryText(counters(1, 2), ReadOnlyFiles::LeftAlone),
            "Eine Datei und 2 Verzeichnisse wurden ohne Fehler bearbeitet.");
  EXPECT_EQ(ResultSummaryText(with(counters(3, 1), &RunCounters::WriteProtected, 2),
                              ReadOnlyFiles::LeftAlone),
            "3 Dateien und ein Verzeichnis wurden bearbeitet, jedoch mit Fehlern:"
            "\r\n- 2 Dateien waren schreibgeschützt.");
}

TEST(UpperFirstByCLocale, CapitalisesTheFirstCharacterOnly) {
  EXPECT_EQ(UpperFirstByCLocale(""), "");
  EXPECT_EQ(UpperFirstByCLocale("one file"), "One file");
  EXPECT_EQ(UpperFirstByCLocale("0 files"), "0 files");
  EXPECT_EQ(UpperFirstByCLocale("One"), "One");
  // Whatever the C library's encoding, a character without a capital keeps all its bytes.
  EXPECT_EQ(UpperFirstByCLocale("\xE2\x82\xAC 5"), "\xE2\x82\xAC 5");          // €
  EXPECT_EQ(UpperFirstByCLocale("\xF0\x9F\x93\xB7 a"), "\xF0\x9F\x93\xB7 a");  // 📷

  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "the C.UTF-8 locale is not installed";
  }
  EXPECT_EQ(UpperFirstByCLocale("\xC3\xA9l\xC3\xA9ments"), "\xC3\x89l\xC3\xA9ments");  // é → É
  EXPECT_EQ(UpperFirstByCLocale("\xC3"), "\xC3");  // a cut-off character stays as it is
  std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
}  // namespace tavik::engine
