#include "ui/AboutWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QPalette>
#include <string>
#include <string_view>

#include "i18n/LanguageCode.h"
#include "i18n/Tr.h"
#include "ui/QtText.h"
#include "ui/WindowSetup.h"

// Resources of a static library are registered by hand; the call must name the global function.
static void initAboutResource() { Q_INIT_RESOURCE(about); }

namespace tavik::ui {
namespace {

// TAVIK_VERSION is the project's version, handed over by the build.
constexpr std::string_view kVersion = TAVIK_VERSION;
constexpr std::string_view kAboutMarker = "<AboutThisSoftware" TAVIK_VERSION ">";

QString resourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

bool isGerman(const std::string& code) { return code == "de" || code.starts_with("de_"); }

QString aboutText(const std::string& translated, const std::string& languageCode) {
  QString text =
      translated != kAboutMarker
          ? qtText(translated)
          : resourceText(isGerman(languageCode) ? QStringLiteral(":/about/AboutGerman.txt")
                                                : QStringLiteral(":/about/AboutEnglish.txt"));
  return text.replace(QStringLiteral("%version%"), qtText(kVersion));
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  initAboutResource();
  setObjectName(QStringLiteral("Form2"));
  setAttribute(Qt::WA_QuitOnClose, false);
  m_text.setObjectName(QStringLiteral("g"));
  m_okButton.setObjectName(QStringLiteral("Button1"));

  QPalette blue = palette();
  blue.setColor(QPalette::Window, QColor(0x1f, 0x4e, 0x8c));
  setPalette(blue);
  setAutoFillBackground(true);

  m_text.setReadOnly(true);
  m_text.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_okButton.setCursor(Qt::PointingHandCursor);
  m_okButton.setDefault(true);
  m_layout.addWidget(&m_text, 0, 0);
  m_layout.addWidget(&m_okButton, 1, 0, Qt::AlignHCenter);
  m_layout.setRowStretch(0, 1);

  setMinimumSize(441, 323);
  resize(441, 323);
  centreOnScreen(*this);

  connect(&m_okButton, &QPushButton::clicked, this, &QDialog::close);
  // The window sees key presses before its controls, so Enter and Escape close it from the
  // text box too.
  m_text.installEventFilter(this);
  m_okButton.installEventFilter(this);

  // FormCreate
  FormRetranslate();
}

void AboutWindow::attach(const i18n::Translator& translator) {
  m_translator = &translator;
  fillText();
}

void AboutWindow::FormRetranslate() {
  setWindowTitle(qtText(i18n::tr("About this Software...")));
  m_okButton.setText(qtText(i18n::tr("&OK")));
  fillText();
}

void AboutWindow::fillText() {
  const std::string language =
      m_translator != nullptr ? m_translator->language() : i18n::SystemLanguageCode();
  m_text.clear();
  m_text.appendPlainText(aboutText(i18n::tr(kAboutMarker), language));
  m_text.moveCursor(QTextCursor::Start);
}

void AboutWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) FormRetranslate();
  QDialog::changeEvent(event);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      close();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace tavik::ui
