// The options summary of the status line: its letters and the language of its words.
#include <gtest/gtest.h>

#include "engine/OptionsStatusText.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/MemoryFileSystem.h"

namespace tavik::engine {
namespace {

TEST(OptionLetters, ComeInTheirGroups) {
  struct Case {
    const char* what;
    std::string_view checked;  // as the window collects them: the table's order, then I and Q
    std::string_view letters;
  };
  const Case cases[] = {
      {"design defaults", "HUE", "H UE"},
      {"with auto-save", "HUEQ", "H UE Q"},
      {"first and fourth group", "BT", "T B"},
      {"no blank before the first letters", "Q", "Q"},
      {"nothing", "", ""},
      {"everything", "HYWUELCDFBTIQ", "TI HYWC UEL DFB Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OptionLetters(c.checked), c.letters);
  }
}

TEST(OptionsStatusText, FollowsTheLanguage) {
  EXPECT_EQ(OptionsStatusText(""), "Options: none");
  EXPECT_EQ(OptionsStatusText("H UE"), "Options: H UE");

  platform::MemoryFileSystem fs;
  i18n::Translator translator(fs, "");
  translator.setLanguage("de_DE");
  const i18n::ScopedTranslator german(translator);
  EXPECT_EQ(OptionsStatusText(""), "Optionen: keine");
  EXPECT_EQ(OptionsStatusText("H UE"), "Optionen: H UE");
}

}  // namespace
}  // namespace tavik::engine
