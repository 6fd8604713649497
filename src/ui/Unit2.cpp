/*
 * Shows the program's about text in a read-only box on a blue dialog, with an OK button that
 * closes it. The text is the translation of a marker key; when no translation replaces the marker,
 * a bundled German or English file is shown instead, chosen by the attached translator's language
 * or else the system's. A language change rebuilds the title, button label and text.
 */
#include "ui/Unit2.h"

#include <QFile>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <string>
#include <string_view>

#include "i18n/LanguageCode.h"
#include "i18n/Tr.h"
#include "ui/QtText.h"

// Resources of a static library are registered by hand; the call must name the global function.
static void initAboutResource() { Q_INIT_RESOURCE(about); }

namespace tavik::ui {
namespace {

// When tr returns this key unchanged, no translation supplies the text.
constexpr std::string_view kAboutMarker = "<AboutThisSoftware1.7.1>";

QString resourceText(const QString& path) {
  QFile file(path);
  // An unreadable resource yields an empty string, leaving the box empty.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// "de" and "de_AT" count as German; "deu" does not.
bool isGerman(const std::string& code) { return code == "de" || code.starts_with("de_"); }

QString aboutText(const std::string& translated, const std::string& languageCode) {
  if (translated != kAboutMarker) return qtText(translated);
  return resourceText(isGerman(languageCode) ? QStringLiteral(":/about/AboutGerman.txt")
                                             : QStringLiteral(":/about/AboutEnglish.txt"));
}

}  // namespace

TForm2::TForm2(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  // Registration must precede FormRetranslate, whose fillText reads the resource.
  initAboutResource();
  setObjectName(QStringLiteral("Form2"));
  // Closing this dialog never ends the application, even as the last open window.
  setAttribute(Qt::WA_QuitOnClose, false);
  m_g.setObjectName(QStringLiteral("g"));
  m_button1.setObjectName(QStringLiteral("Button1"));

  QPalette blue = palette();
  blue.setColor(QPalette::Window, QColor(0x1f, 0x4e, 0x8c));
  setPalette(blue);
  setAutoFillBackground(true);

  m_g.setReadOnly(true);
  m_g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_button1.setCursor(Qt::PointingHandCursor);
  m_button1.setDefault(true);
  m_layout.addWidget(&m_g, 0, 0);
  m_layout.addWidget(&m_button1, 1, 0, Qt::AlignHCenter);
  m_layout.setRowStretch(0, 1);

  setMinimumSize(441, 323);
  resize(441, 323);
  if (const QScreen* shown = screen()) {
    move(shown->availableGeometry().center() - rect().center());
  }

  connect(&m_button1, &QPushButton::clicked, this, &QDialog::close);
  // The window sees key presses before its controls, so Enter and Escape close it from the
  // text box too.
  m_g.installEventFilter(this);
  m_button1.installEventFilter(this);

  // FormCreate
  FormRetranslate();
}

void TForm2::attach(const i18n::Translator& translator) {
  m_translator = &translator;
  fillText();
}

void TForm2::FormRetranslate() {
  setWindowTitle(qtText(i18n::tr("About this Software...")));
  m_button1.setText(qtText(i18n::tr("&OK")));
  fillText();
}

void TForm2::fillText() {
  // Before attach, the system language picks the file.
  const std::string language =
      m_translator != nullptr ? m_translator->language() : i18n::SystemLanguageCode();
  m_g.clear();
  m_g.appendPlainText(aboutText(i18n::tr("<AboutThisSoftware1.7.1>"), language));
  // Appending leaves the cursor at the end; moving it back shows the text from the top.
  m_g.moveCursor(QTextCursor::Start);
}

void TForm2::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) FormRetranslate();
  QDialog::changeEvent(event);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Key_Enter is the keypad key, Key_Return the main one.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      close();
      // Returning true consumes the key, so the button or text box never also handles it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavik::ui
