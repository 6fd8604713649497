// The about window: what the program does, its features and its versions, in the language in
// force, under the program's icon, name and version, and above the formats it reads. Non-modal;
// closes on OK, Enter and Escape.
//
// The text is the catalogue's translation of the marker "<AboutThisSoftware" followed by the
// program's version and ">" (for example "<AboutThisSoftware1.7.1>") when it has one, else the
// built-in German text for the language "de" and every "de_..." code, else the built-in English
// text. "%version%" in the text reads as the program's version.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "i18n/Translator.h"

namespace tavik::ui {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  // The translator whose language picks the built-in text; it must outlive the window. Until
  // one is attached, the system's language does.
  void attach(const i18n::Translator& translator);

  // Translates the window's texts again and fills the text box anew.
  void FormRetranslate();

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillText();
  void fillFormats();

  const i18n::Translator* m_translator = nullptr;

  QGridLayout m_layout{this};
  QLabel m_icon{this};
  QLabel m_version{this};
  QPlainTextEdit m_text{this};
  QLabel m_formats{this};
  QPushButton m_okButton{this};
};

}  // namespace tavik::ui
