/*
 * Loads the German catalogue built into the program and checks it as a whole: the entry count and
 * key order, that every translation keeps the key's placeholders, line breaks and accelerators, a
 * fixed set of agreed translations, and the absence of texts that are meant to stay English. All
 * the tests share one parsed catalogue, returned by `german()`.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "StaysEnglish.h"
#include "i18n/EmbeddedCatalogues.h"
#include "i18n/MoCatalogue.h"

namespace tavik::i18n {
namespace {

const MoCatalogue& german() {
  // The catalogue is parsed once, on first use, and kept in a function-local static. A missing or
  // unparsable catalogue throws, and that message appears in the failing test.
  static const MoCatalogue catalogue = [] {
    const auto bytes = EmbeddedCatalogue("locale/de/LC_MESSAGES/default.mo");
    if (!bytes) throw std::runtime_error("no German catalogue built in");
    auto parsed = MoCatalogue::parse(*bytes);
    if (!parsed) throw std::runtime_error("the German catalogue does not parse");
    return *parsed;
  }();
  return catalogue;
}

std::vector<std::string> placeholders(const std::string& text) {
  // Only lowercase names between percent signs count as placeholders. For example, "Undo %n%
  // changes, processed on %t% ?" yields {"%n%", "%t%"}.
  static const std::regex kPlaceholder("%[a-z]+%");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder);
       it != std::sregex_iterator(); ++it) {
    found.push_back(it->str());
  }
  // Sorting lets a translation reorder its placeholders, as the "Undo" row does, while a lost,
  // added or repeated placeholder still fails the comparison.
  std::sort(found.begin(), found.end());
  return found;
}

// The count moves with the catalogue; a message lost on the way shows here.
constexpr std::size_t kGermanMessages = 405;

TEST(GermanCatalogue, HoldsTheHeaderAndEveryMessageInKeyOrder) {
  const auto& entries = german().entries();
  // The extra entry is the header, whose key is empty and therefore sorts first.
  ASSERT_EQ(entries.size(), kGermanMessages + 1);
  EXPECT_EQ(entries.front().key, "");
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // A strict less-than catches both a key out of order and two equal keys.
    EXPECT_LT(entries[i - 1].key, entries[i].key) << "unsorted or duplicate at " << i;
  }
  // Only the "de" path is embedded; a region variant or an English catalogue must not resolve.
  EXPECT_FALSE(EmbeddedCatalogue("locale/de_DE/LC_MESSAGES/default.mo"));
  EXPECT_FALSE(EmbeddedCatalogue("locale/en/LC_MESSAGES/default.mo"));
}

TEST(GermanCatalogue, EveryTranslationKeepsPlaceholdersLineBreaksAndAccelerators) {
  for (const auto& entry : german().entries()) {
    // The header entry holds metadata rather than a translation, so it is skipped.
    if (entry.key.empty()) continue;
    SCOPED_TRACE(entry.key);
    EXPECT_FALSE(entry.value.empty());
    EXPECT_EQ(placeholders(entry.value), placeholders(entry.key));
    EXPECT_EQ(std::count(entry.value.begin(), entry.value.end(), '\n'),
              std::count(entry.key.begin(), entry.key.end(), '\n'));
    // A carriage return is rejected outright; keys are compared without one.
    EXPECT_EQ(entry.value.find('\r'), std::string::npos);
    // A translation may add an accelerator, never drop one or have two.
    const auto accelerators = std::count(entry.value.begin(), entry.value.end(), '&');
    // Counting every '&' also means a literal "&&" would count as two accelerators.
    EXPECT_LE(accelerators, 1);
    if (entry.key.find('&') != std::string::npos) {
      EXPECT_EQ(accelerators, 1);
    }
  }
}

TEST(GermanCatalogue, TellingRowsReadAsAgreed) {
  const struct {
    const char* key;
    const char* german;
  } rows[] = {
      {"Language:", "Sprache (Language):"},
      {"- English", "- English"},
      {"- German", "- Deutsch"},
      {"- System default (%default%)", "- Systemvorgabe (%default%)"},
      {"Undo %n% changes, processed on %t% ?",
       "Sollen %n% Änderungen vom %t% rückgängig gemacht werden?"},
      {"- increase timestamp (%time% per file)", "- dabei &Zeitstempel erhöhen (%time% pro Datei)"},
      {"Invalid settings file!\nSettings have been reset to default values.",
       "Datei ist keine gültige Einstellungs-Datei!\n"
       "Die Einstellungen wurden auf Standardwerte zurückgesetzt."},
      {"Options:", "Optionen:"},
      {"Options: none", "Optionen: keine"},
      {"Cancel", "Abbruch"},
      {"Close", "Schließen"},
      {"Original value:", "Originalwert:"},
      {"Chronwick", "Chronwick"},
      {"&Reset", "&Reset"},
      {"MS Sans Serif", "MS Sans Serif"},
      {"Label_Options", "Label_Options"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // Some rows map a text to itself, such as "&Reset" or "MS Sans Serif"; they must exist as
    // entries, unlike the texts in kStaysEnglish.
    EXPECT_EQ(german().lookup(row.key), row.german);
  }
}

TEST(GermanCatalogue, TextsThatStayEnglishHaveNoEntry) {
  for (const std::string_view text : testing::kStaysEnglish) {
    // These texts must have no entry at all, not even one whose translation matches the key.
    EXPECT_FALSE(german().lookup(text)) << text;
  }
}

}  // namespace
}  // namespace tavik::i18n
