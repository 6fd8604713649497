// The message lookup the program calls for every text the user reads.
//
// Every literal passed to tr() or trNoop() must be a key of the German catalogue
// (locale/de/LC_MESSAGES/default.po); the test suite collects them from the sources and checks.
#pragma once

#include <string>
#include <string_view>

#include "i18n/Translator.h"

namespace tavik::i18n {

// The translation of `text` by the translator installed on the calling thread (see
// ScopedTranslator), with CR LF line breaks as Translator::translate gives them. Without one,
// the English text with CR LF line breaks.
std::string tr(std::string_view text);

// Marks a text that is translated later, for example a table of captions passed to tr() by
// variable, so that the key check sees it. Returns `text` unchanged.
constexpr std::string_view trNoop(std::string_view text) { return text; }

// Installs a translator for tr() on the calling thread for the guard's lifetime; the previous
// one comes back afterwards. Texts are translated only on the thread that set the translator
// up, as the windows do; other threads get English.
class ScopedTranslator {
 public:
  explicit ScopedTranslator(const Translator& translator);
  ~ScopedTranslator();
  ScopedTranslator(const ScopedTranslator&) = delete;
  ScopedTranslator& operator=(const ScopedTranslator&) = delete;

 private:
  const Translator* m_previous;
};

}  // namespace tavik::i18n
