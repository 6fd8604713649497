// The design-time texts of a window: each is set from its catalogue key when the window is
// built, and set again from that key when the language changes, also where the program
// changed the text at run time since.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik::ui {

class DesignTexts {
 public:
  using Setter = std::function<void(const QString&)>;

  // `context` is handed to Qt's translation lookup; `language` is the code the texts are
  // translated into now.
  DesignTexts(const char* context, std::string language)
      : m_context(context), m_language(std::move(language)) {}

  // Records the text and sets it at once, translated.
  void add(std::string_view key, Setter setter);
  // The same for a property of an object, such as "text" or "title"; nothing once the object
  // is gone.
  void add(QObject* object, const char* property, std::string_view key);

  // When `language` differs from the language of the last translation, sets every recorded
  // text to the translation of its key; otherwise nothing.
  void retranslate(const std::string& language);

  const std::string& language() const { return m_language; }

 private:
  struct Entry {
    QByteArray key;
    Setter set;
  };

  QString translated(const QByteArray& key) const;

  const char* m_context;
  std::string m_language;
  std::vector<Entry> m_entries;
};

}  // namespace tavik::ui
