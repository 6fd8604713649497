// Lets Qt's translation machinery (tr(), QCoreApplication::translate) answer from the
// program's message catalogue, so window texts follow the language the Translator is set to.
#pragma once

#include <QTranslator>

#include "i18n/Translator.h"

namespace tavik::ui {

// Install it once on the application; a language switch changes `translator`, not this
// object. Texts are translated on the thread that created it only (others get no answer, so Qt
// shows the source text), since the Translator belongs to that thread.
class CatalogueTranslator final : public QTranslator {
  Q_OBJECT
 public:
  explicit CatalogueTranslator(const i18n::Translator& translator, QObject* parent = nullptr)
      : QTranslator(parent), m_translator(translator) {}

  // The catalogue's text with LF line breaks; a null string when the catalogue has no entry,
  // so that Qt falls back to the source text.
  QString translate(const char* context, const char* sourceText,
                    const char* disambiguation = nullptr, int n = -1) const override;
  bool isEmpty() const override { return false; }

 private:
  const i18n::Translator& m_translator;
};

}  // namespace tavik::ui
