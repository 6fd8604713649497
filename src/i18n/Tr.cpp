#include "i18n/Tr.h"

#include <utility>

#include "i18n/LineBreaks.h"

namespace tavik::i18n {
namespace {

// The one piece of process state the lookup needs. Per thread, because only the thread that
// installed a translator may translate; every caller of tr() would otherwise need a handle.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
thread_local const Translator* t_translator = nullptr;

}  // namespace

std::string tr(std::string_view text) {
  if (t_translator != nullptr) return t_translator->translate(text);
  return WithCrLf(WithoutCr(text));
}

ScopedTranslator::ScopedTranslator(const Translator& translator)
    : m_previous(std::exchange(t_translator, &translator)) {}

ScopedTranslator::~ScopedTranslator() { t_translator = m_previous; }

}  // namespace tavik::i18n
