#include "ui/CatalogueTranslator.h"

#include <QThread>

#include "i18n/LineBreaks.h"
#include "ui/QtText.h"

namespace tavik::ui {

QString CatalogueTranslator::translate(const char*, const char* sourceText, const char*,
                                       int) const {
  if (sourceText == nullptr || *sourceText == '\0' || QThread::currentThread() != thread()) {
    return {};
  }
  const std::string translation = m_translator.translate(sourceText);
  if (translation == i18n::WithCrLf(i18n::WithoutCr(sourceText))) return {};
  return qtText(translation);
}

}  // namespace tavik::ui
