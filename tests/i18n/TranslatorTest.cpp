/*
 * Tests the Translator: how it picks a language from LANG, LC_ALL, LC_MESSAGES or the system, how
 * it switches on explicit codes, and how it finds catalogues. Built-in catalogues come first, then
 * `.mo` files under the program folder in an in-memory file system. It also tests how line breaks
 * are normalised, and how tr() answers from the translator that ScopedTranslator installed on the
 * calling thread. Each test builds its own Translator over the fixture's MemoryFileSystem.
 * Catalogues on disk are made with BuildMo and placed by addCatalogue. German texts resolve even
 * with an empty file system, so they come from a catalogue built into the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "MoBuilder.h"
#include "engine/Placeholder.h"
#include "i18n/LanguageCode.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/MemoryFileSystem.h"
#include "platform/UserLanguage.h"
#include "support/ScopedEnv.h"

namespace tavik::i18n {
namespace {

using platform::SystemLanguage;
using ::tavik::testing::ScopedEnv;
using testing::BuildMo;
using testing::kUtf8Header;

// The program folder given to every Translator; catalogues on disk are looked up in its `locale`
// subfolder.
constexpr const char* kProgramDir = "/opt/tavik";
constexpr const char* kInvalidSettings =
    "Invalid settings file!\r\nSettings have been reset to default values.";
// The German text keeps the CRLF break because translations come back with CRLF, whichever break
// the key was looked up with.
constexpr const char* kInvalidSettingsGerman =
    "Datei ist keine gültige Einstellungs-Datei!\r\n"
    "Die Einstellungen wurden auf Standardwerte zurückgesetzt.";

// The environment as a user's session has it; LANG decides when it is set.
struct Environment {
  // A null field means the variable is unset. The cases show that an empty value is passed over
  // like an unset one: an empty LANG falls through to LC_ALL, and an empty LC_ALL falls through to
  // LC_MESSAGES.
  const char* lang;
  const char* lcAll;
  const char* lcMessages;
};

class TranslatorTest : public ::testing::Test {
 protected:
  // Puts the bytes where the translator looks for the catalogue of `folder`, e.g. "fr" goes to
  // /opt/tavik/locale/fr/LC_MESSAGES/default.mo.
  void addCatalogue(const std::string& folder, const std::vector<std::uint8_t>& bytes) {
    fs.addFile(std::string(kProgramDir) + "/locale/" + folder + "/LC_MESSAGES/default.mo", bytes);
  }

  platform::MemoryFileSystem fs;
};

// The code keeps territory and modifier but drops the encoding: "de_AT.UTF-8" gives "de_AT",
// "de_DE@euro" stays whole, and "C.UTF-8" gives "C". A set LANG wins over LC_ALL ("fr" beats
// "de_DE.UTF-8").
TEST_F(TranslatorTest, TheSystemLanguageComesFromLangElseFromTheSystem) {
  const struct {
    Environment env;
    const char* code;
    bool german;
  } cases[] = {
      {{"de_AT.UTF-8", nullptr, nullptr}, "de_AT", true},
      {{"de_CH", nullptr, nullptr}, "de_CH", true},
      {{"de", nullptr, nullptr}, "de", true},
      {{"de_DE@euro", nullptr, nullptr}, "de_DE@euro", true},
      {{"fr", "de_DE.UTF-8", nullptr}, "fr", false},
      {{"en_US.UTF-8", nullptr, nullptr}, "en_US", false},
      {{"C.UTF-8", nullptr, nullptr}, "C", false},
      {{"", "de_DE.UTF-8", "fr_FR"}, "de_DE", true},
      {{nullptr, "", "de_AT.ISO-8859-1"}, "de_AT", true},
      {{nullptr, nullptr, nullptr}, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("LANG=") + (c.env.lang ? c.env.lang : "(unset)"));
    ScopedEnv lang("LANG", c.env.lang);
    ScopedEnv lcAll("LC_ALL", c.env.lcAll);
    ScopedEnv lcMessages("LC_MESSAGES", c.env.lcMessages);
    // With none of them set, the language is the one the system reports ("C" on Linux, the
    // user's locale on Windows).
    const std::string code = c.code != nullptr ? c.code : SystemLanguageCode("", SystemLanguage());
    const bool german = c.code != nullptr ? c.german : code.starts_with("de");
    const Translator translator(fs, kProgramDir);
    EXPECT_EQ(translator.language(), code);
    // "Cancel" is the probe: it reads "Abbruch" only when a German catalogue was chosen.
    EXPECT_EQ(translator.translate("Cancel"), german ? "Abbruch" : "Cancel");
  }
}

// An empty code drops the explicit choice and goes back to the environment, here LANG=fr_FR.UTF-8
// giving "fr_FR". en_US has no catalogue, so texts pass through unchanged.
TEST_F(TranslatorTest, ExplicitCodesSwitchAndTheEmptyCodeReturnsToTheSystemLanguage) {
  ScopedEnv lang("LANG", "fr_FR.UTF-8");
  Translator translator(fs, kProgramDir);
  translator.setLanguage("de_DE");
  EXPECT_EQ(translator.language(), "de_DE");
  EXPECT_EQ(translator.translate("Options: none"), "Optionen: keine");
  translator.setLanguage("en_US");
  EXPECT_EQ(translator.language(), "en_US");
  EXPECT_FALSE(translator.hasCatalogue());
  EXPECT_EQ(translator.translate("Options: none"), "Options: none");
  translator.setLanguage("");
  EXPECT_EQ(translator.language(), "fr_FR");
}

// Keys are looked up with CR removed, so the CRLF and LF forms find the same entry. Output turns
// each LF into CRLF.
TEST_F(TranslatorTest, LineBreaksAreLookedUpWithoutCrAndComeBackAsCrLf) {
  Translator translator(fs, kProgramDir);
  translator.setLanguage("de_DE");
  EXPECT_EQ(translator.translate(kInvalidSettings), kInvalidSettingsGerman);
  EXPECT_EQ(translator.translate("Invalid settings file!\nSettings have been reset to default "
                                 "values."),
            kInvalidSettingsGerman);
  // Without an entry the text is still normalised. "no\nentry\r\nhere\r" becomes
  // "no\r\nentry\r\nhere": every LF becomes CRLF and the lone trailing CR is dropped.
  EXPECT_EQ(translator.translate("no\nentry\r\nhere\r"), "no\r\nentry\r\nhere");

  translator.setLanguage("en_US");
  // Even with no catalogue at all, LF in the key comes back as CRLF.
  EXPECT_EQ(translator.translate("Invalid settings file!\nSettings have been reset to default "
                                 "values."),
            kInvalidSettings);
}

// The German text moves %n% and %t% to other positions, so placeholders are replaced after
// translation, in the translated text.
TEST_F(TranslatorTest, PlaceholdersAreReplacedWhereTheTranslationPutsThem) {
  Translator translator(fs, kProgramDir);
  translator.setLanguage("de_DE");
  std::string text = translator.translate("Undo %n% changes, processed on %t% ?");
  text = engine::ReplacePlaceholder(text, "%n%", "3");
  text = engine::ReplacePlaceholder(text, "%t%", "01.02.2026 10:00:00");
  EXPECT_EQ(text, "Sollen 3 Änderungen vom 01.02.2026 10:00:00 rückgängig gemacht werden?");
  EXPECT_EQ(engine::ReplacePlaceholder(translator.translate("- System default (%default%)"),
                                       "%default%", "SystemTimeToTzSpecificLocalTime"),
            "- Systemvorgabe (SystemTimeToTzSpecificLocalTime)");
}

// For "fr_CA" the file for the full code is tried first, then the one for its first two letters,
// "fr". Calling setLanguage again after adding the "fr_CA" file picks that file up.
TEST_F(TranslatorTest, CataloguesOnDiskAreFoundByCodeThenByItsFirstTwoLetters) {
  addCatalogue("fr", BuildMo({{"", kUtf8Header}, {"Cancel", "Annuler"}}));
  Translator translator(fs, kProgramDir);
  translator.setLanguage("fr_CA");
  EXPECT_EQ(translator.translate("Cancel"), "Annuler");

  addCatalogue("fr_CA", BuildMo({{"", kUtf8Header}, {"Cancel", "Canceller"}}));
  translator.setLanguage("fr_CA");
  EXPECT_EQ(translator.translate("Cancel"), "Canceller");
  translator.setLanguage("fr");
  EXPECT_EQ(translator.translate("Cancel"), "Annuler");
}

// A "de" file on disk is ignored because the built-in German catalogue is found first.
TEST_F(TranslatorTest, TheBuiltInCatalogueIsPreferredToAFileOnDisk) {
  addCatalogue("de", BuildMo({{"", kUtf8Header}, {"Cancel", "from disk"}}));
  Translator translator(fs, kProgramDir);
  translator.setLanguage("de_DE");
  EXPECT_EQ(translator.translate("Cancel"), "Abbruch");
}

// Each unusable "fr_BE" catalogue must leave the translator with no catalogue, even though a good
// "fr" file sits beside it. Line breaks are still converted.
TEST_F(TranslatorTest, AMalformedOrNonUtf8CatalogueLeavesTheTextsEnglish) {
  auto truncated = BuildMo({{"", kUtf8Header}, {"Cancel", "Annuler"}});
  truncated.resize(truncated.size() - 3);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"truncated", truncated},
      {"not a catalogue", {'h', 'e', 'l', 'l', 'o'}},
      {"empty", {}},
      {"Latin-1",
       BuildMo({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"Cancel", "Annuler"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A usable catalogue for the two letters must not stand in for the unusable one.
    addCatalogue("fr", BuildMo({{"", kUtf8Header}, {"Cancel", "Annuler"}}));
    addCatalogue("fr_BE", c.bytes);
    Translator translator(fs, kProgramDir);
    translator.setLanguage("fr_BE");
    EXPECT_FALSE(translator.hasCatalogue());
    EXPECT_EQ(translator.translate("Cancel"), "Cancel");
    EXPECT_EQ(translator.translate("a\nb"), "a\r\nb");
  }
}

// Before any ScopedTranslator, tr() answers in English with CRLF breaks. An installation is seen
// only on its own thread. A nested installation shadows the outer one until it goes out of scope,
// and then the outer one answers again.
TEST_F(TranslatorTest, TrAnswersFromTheTranslatorInstalledOnItsThreadOnly) {
  EXPECT_EQ(tr("Cancel"), "Cancel");
  EXPECT_EQ(tr("a\nb"), "a\r\nb");
  Translator german(fs, kProgramDir);
  german.setLanguage("de_DE");
  {
    const ScopedTranslator installed(german);
    EXPECT_EQ(tr("Cancel"), "Abbruch");
    EXPECT_EQ(tr(kInvalidSettings), kInvalidSettingsGerman);
    std::string elsewhere;
    std::thread([&elsewhere] { elsewhere = tr("Cancel"); }).join();
    EXPECT_EQ(elsewhere, "Cancel");
    {
      Translator english(fs, kProgramDir);
      english.setLanguage("en_US");
      const ScopedTranslator nested(english);
      EXPECT_EQ(tr("Cancel"), "Cancel");
    }
    EXPECT_EQ(tr("Cancel"), "Abbruch");
  }
  EXPECT_EQ(tr("Cancel"), "Cancel");
}

}  // namespace
}  // namespace tavik::i18n
