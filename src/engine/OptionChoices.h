// The values of the options that hold a choice in words: the file time conversion and the
// language.
#pragma once

#include <string_view>

namespace tavik::engine {

// Leaves the choice to the system: the conversion it uses, or the user's language.
inline constexpr std::string_view kSystemChoice = "default";

// The languages a user can choose besides the system's.
inline constexpr std::string_view kLanguageEnglish = "en_US";
inline constexpr std::string_view kLanguageGerman = "de_DE";

// The code a translator is set to for an OptLanguage value: empty (the system's language) for
// kSystemChoice, else the value itself.
constexpr std::string_view TranslatorCode(std::string_view optLanguage) {
  return optLanguage == kSystemChoice ? std::string_view() : optLanguage;
}

}  // namespace tavik::engine
