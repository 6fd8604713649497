#include "ui/DesignTexts.h"

#include <QCoreApplication>
#include <QVariant>

namespace tavik::ui {

QString DesignTexts::translated(const QByteArray& key) const {
  return QCoreApplication::translate(m_context, key.constData());
}

void DesignTexts::add(std::string_view key, Setter setter) {
  Entry entry{QByteArray(key.data(), static_cast<qsizetype>(key.size())), std::move(setter)};
  entry.set(translated(entry.key));
  m_entries.push_back(std::move(entry));
}

void DesignTexts::add(QObject* object, const char* property, std::string_view key) {
  add(key, [target = QPointer<QObject>(object), property](const QString& text) {
    if (target) target->setProperty(property, text);
  });
}

void DesignTexts::retranslate(const std::string& language) {
  if (language == m_language) return;
  m_language = language;
  for (const Entry& entry : m_entries) entry.set(translated(entry.key));
}

}  // namespace tavik::ui
