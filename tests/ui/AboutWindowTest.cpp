// The about window: the text chosen by the language in force, a catalogue's own text, switching
// while open, the icon, version and formats above and below it, and closing by OK, Enter and
// Escape.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "MoBuilder.h"
#include "i18n/Tr.h"
#include "i18n/Translator.h"
#include "platform/MemoryFileSystem.h"
#include "ui/AboutWindow.h"

using namespace tavik;

namespace {

// The translator looks for catalogues below this folder of the in-memory file system, as the
// French catalogue in aCatalogueMayCarryItsOwnText shows.
constexpr const char* kProgramDir = "/opt/tavik";

// The window and the translator it follows; tr() answers from the same translator.
struct About {
  // Members are built in declaration order: fs, then translator, which is given fs. active comes
  // next, and setUp sets the language before active is made from the translator. form is built
  // last and attached to the translator.
  explicit About(const char* language) : translator(fs, kProgramDir), active(setUp(language)) {
    form.attach(translator);
  }
  // Returns the translator so it can initialise active from the member-initialiser list once the
  // language is set.
  const i18n::Translator& setUp(const char* language) {
    translator.setLanguage(language);
    return translator;
  }
  // "g" is the object name of the plain text box that holds the about text.
  QString text() { return form.findChild<QPlainTextEdit*>(QStringLiteral("g"))->toPlainText(); }

  platform::MemoryFileSystem fs;
  i18n::Translator translator;
  i18n::ScopedTranslator active;
  ui::AboutWindow form;
};

// Each language is recognised by its history heading, which appears in only one of the two texts.
bool isGermanText(const QString& text) {
  return text.contains(QStringLiteral("VERSIONSGESCHICHTE"));
}
bool isEnglishText(const QString& text) { return text.contains(QStringLiteral("HISTORY")); }

}  // namespace

class AboutWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void textFollowsTheLanguageCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("german");
    QTest::newRow("de_DE") << "de_DE" << true;
    QTest::newRow("de_CH") << "de_CH" << true;
    QTest::newRow("de") << "de" << true;
    QTest::newRow("fr_FR") << "fr_FR" << false;
    QTest::newRow("en_US") << "en_US" << false;
    // "dea" shows the language is not matched by a bare "de" prefix; "de_CH" and "de" both count
    // as German.
    QTest::newRow("dea is no German") << "dea" << false;
  }
  void textFollowsTheLanguageCode() {
    QFETCH(QString, code);
    QFETCH(bool, german);
    About about(code.toUtf8().constData());
    const QString text = about.text();
    // Every language's text opens with the dashed line and names Chronwick and the running
    // version.
    QVERIFY(text.startsWith(QStringLiteral("-----")));
    QVERIFY(text.contains(QStringLiteral("Chronwick")));
    QVERIFY(text.contains(QStringLiteral("Version " TAVIK_VERSION)));
    QCOMPARE(isGermanText(text), german);
    QCOMPARE(isEnglishText(text), !german);
  }

  void switchingWhileOpenChangesTheTextAtOnce() {
    About about("de_DE");
    about.form.show();
    QCOMPARE(about.form.windowTitle(), QString::fromUtf8("Über diese Software..."));
    QVERIFY(isGermanText(about.text()));

    // setLanguage alone does not reach the window, so the test sends the LanguageChange event
    // itself. The window must retranslate its title and text and stay open.
    about.translator.setLanguage("en_US");
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&about.form, &languageChange);
    QCOMPARE(about.form.windowTitle(), QStringLiteral("About this Software..."));
    QVERIFY(isEnglishText(about.text()));
    QVERIFY(!isGermanText(about.text()));
    QVERIFY(about.form.isVisible());
  }

  void showsIconVersionAndFormatsRead_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("photos");
    QTest::addColumn<QString>("sidecars");
    QTest::newRow("English") << "en_US"
                             << "Photos: JPEG, HEIC"
                             << "Sidecar files: XMP";
    QTest::newRow("German") << "de_DE"
                            << "Fotos: JPEG, HEIC"
                            << "Begleitdateien: XMP";
  }
  void showsIconVersionAndFormatsRead() {
    QFETCH(QString, code);
    QFETCH(QString, photos);
    QFETCH(QString, sidecars);
    About about(code.toUtf8().constData());
    about.form.show();
    const QLabel* icon = about.form.findChild<QLabel*>(QStringLiteral("Image_Icon"));
    QVERIFY(icon->isVisible());
    // The icon must be visible and actually carry a pixmap.
    QVERIFY(!icon->pixmap().isNull());
    QCOMPARE(about.form.findChild<QLabel*>(QStringLiteral("Label_Version"))->text(),
             QStringLiteral("Tavik\nVersion " TAVIK_VERSION));
    // The format lines translate their labels ("Fotos", "Begleitdateien"), while the format names
    // stay the same in every language.
    const QString formats = about.form.findChild<QLabel*>(QStringLiteral("Label_Formats"))->text();
    for (const QString& shown :
         {photos, sidecars, QStringLiteral("DNG, NEF"), QStringLiteral("CR3"),
          QStringLiteral("RAF"), QStringLiteral("MP4, M4V, MOV")}) {
      QVERIFY2(formats.contains(shown), qPrintable(shown));
    }
  }

  void aCatalogueMayCarryItsOwnText() {
    About about("en_US");
    about.fs.addFile(
        std::string(kProgramDir) + "/locale/fr/LC_MESSAGES/default.mo",
        i18n::testing::BuildMo({{"", i18n::testing::kUtf8Header},
                                {"<AboutThisSoftware" TAVIK_VERSION ">", "Chronwick\nen bref"}}));
    about.translator.setLanguage("fr_FR");
    // The French catalogue is added after the window exists, and FormRetranslate is called
    // directly instead of sending an event.
    about.form.FormRetranslate();
    QCOMPARE(about.text(), QStringLiteral("Chronwick\nen bref"));
  }

  void opensWithItsSizeAndIsNotModal() {
    About about("en_US");
    about.form.show();
    QVERIFY(!about.form.isModal());
    // Size and minimum size are equal, so the window cannot be made smaller than it opens.
    QCOMPARE(about.form.size(), QSize(441, 323));
    QCOMPARE(about.form.minimumSize(), QSize(441, 323));
    QCOMPARE(about.form.findChild<QPushButton*>(QStringLiteral("Button1"))->cursor().shape(),
             Qt::PointingHandCursor);
  }

  void closesOnOkEnterAndEscape_data() {
    QTest::addColumn<int>("key");  // 0: click OK
    QTest::newRow("OK") << 0;
    QTest::newRow("Enter") << int{Qt::Key_Return};
    QTest::newRow("keypad Enter") << int{Qt::Key_Enter};
    QTest::newRow("Escape") << int{Qt::Key_Escape};
  }
  void closesOnOkEnterAndEscape() {
    QFETCH(int, key);
    About about("en_US");
    about.form.show();
    QVERIFY(about.form.isVisible());
    // Key 0 in the data stands for a mouse click on OK; the other rows are keys sent to the text
    // box.
    if (key == 0) {
      QTest::mouseClick(about.form.findChild<QPushButton*>(QStringLiteral("Button1")),
                        Qt::LeftButton);
    } else {
      // The text box has the focus; the window sees the key first.
      QTest::keyClick(about.form.findChild<QPlainTextEdit*>(QStringLiteral("g")),
                      static_cast<Qt::Key>(key));
    }
    // Every row must leave the window hidden.
    QVERIFY(!about.form.isVisible());
  }
};

QTEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
