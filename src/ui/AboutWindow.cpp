#include "ui/AboutWindow.h"

#include <QFile>
#include <QKeyEvent>
#include <QPalette>
#include <QStringList>
#include <string>
#include <string_view>

#include "i18n/LanguageCode.h"
#include "i18n/Tr.h"
#include "ui/EngineUserInterface.h"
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

// What the media layer reads, by the first bytes of a file; the raw files are those built on
// TIFF and Canon's, Olympus', Panasonic's and Fujifilm's own.
struct FormatGroup {
  std::string_view caption;
  std::string_view names;
};
constexpr FormatGroup kFormatsRead[] = {
    {i18n::trNoop("Photos"), "JPEG, HEIC, HEIF, AVIF, WebP, PNG, TIFF"},
    {i18n::trNoop("Raw photos"), "DNG, NEF, NRW, CR2, CR3, ARW, SR2, SRF, PEF, ORF, RW2, SRW, RAF"},
    {i18n::trNoop("Videos"), "MP4, M4V, MOV, 3GP, 3G2"},
};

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
  m_icon.setObjectName(QStringLiteral("Image_Icon"));
  m_version.setObjectName(QStringLiteral("Label_Version"));
  m_formats.setObjectName(QStringLiteral("Label_Formats"));
  m_text.setObjectName(QStringLiteral("g"));
  m_okButton.setObjectName(QStringLiteral("Button1"));

  QPalette blue = palette();
  blue.setColor(QPalette::Window, QColor(0x1f, 0x4e, 0x8c));
  blue.setColor(QPalette::WindowText, Qt::white);
  setPalette(blue);
  setAutoFillBackground(true);

  m_text.setReadOnly(true);
  m_text.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_okButton.setCursor(Qt::PointingHandCursor);
  m_okButton.setDefault(true);
  constexpr int kIconSize = 48;
  m_icon.setPixmap(programIcon().pixmap(kIconSize, kIconSize));
  QFont bold = m_version.font();
  bold.setBold(true);
  m_version.setFont(bold);
  m_formats.setWordWrap(true);
  m_layout.addWidget(&m_icon, 0, 0);
  m_layout.addWidget(&m_version, 0, 1);
  m_layout.addWidget(&m_text, 1, 0, 1, 2);
  m_layout.addWidget(&m_formats, 2, 0, 1, 2);
  m_layout.addWidget(&m_okButton, 3, 0, 1, 2, Qt::AlignHCenter);
  m_layout.setRowStretch(1, 1);
  m_layout.setColumnStretch(1, 1);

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
  m_version.setText(
      QString::fromLatin1(kApplicationTitle) + QLatin1Char('\n') +
      qtText(i18n::tr("Version %version%")).replace(QStringLiteral("%version%"), qtText(kVersion)));
  fillFormats();
  fillText();
}

void AboutWindow::fillText() {
  const std::string language =
      m_translator != nullptr ? m_translator->language() : i18n::SystemLanguageCode();
  m_text.clear();
  m_text.appendPlainText(aboutText(i18n::tr(kAboutMarker), language));
  m_text.moveCursor(QTextCursor::Start);
}

void AboutWindow::fillFormats() {
  QStringList lines{qtText(i18n::tr("Formats read:"))};
  for (const FormatGroup& group : kFormatsRead) {
    lines << qtText(i18n::tr(group.caption)) + QStringLiteral(": ") + qtText(group.names);
  }
  lines << qtText(i18n::tr("Sidecar files")) + QStringLiteral(": XMP, ") +
               qtText(i18n::tr("Google Photos export")) + QStringLiteral(" (JSON)");
  m_formats.setText(lines.join(QLatin1Char('\n')));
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
