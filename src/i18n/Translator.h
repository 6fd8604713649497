// Message lookup in the language in force.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "i18n/MoCatalogue.h"
#include "platform/FileSystem.h"

namespace tavik::i18n {

// Holds the current language code and the catalogue found for it.
//
// The catalogue of a code is taken from the first of CataloguePaths(code) that exists, built
// into the program or, when not built in, as a file below `programDir`. A code without a
// catalogue, or whose catalogue is malformed or not UTF-8, shows every text in English.
class Translator {
 public:
  // Starts in the system's language, as setLanguage("") does.
  Translator(platform::FileSystem& fs, std::string programDir);

  // Switches to `code` ("de_DE", "en_US", ...); an empty code means the system's language
  // (SystemLanguageCode()).
  void setLanguage(std::string_view code);
  // The code in force, such as "de_DE", "de" or "C".
  const std::string& language() const { return m_language; }
  // True when the language in force has a usable catalogue.
  bool hasCatalogue() const { return m_catalogue.has_value(); }

  // The translation of `text`, or `text` itself when the catalogue has none. CRs are dropped
  // before the lookup, and every LF of the result gets a CR before it, so "a\r\nb" and "a\nb"
  // find the same entry and both come back with CR LF.
  std::string translate(std::string_view text) const;

 private:
  std::optional<MoCatalogue> loadCatalogue(std::string_view code) const;

  platform::FileSystem& m_fs;
  std::string m_programDir;
  std::string m_language;
  std::optional<MoCatalogue> m_catalogue;
};

}  // namespace tavik::i18n
