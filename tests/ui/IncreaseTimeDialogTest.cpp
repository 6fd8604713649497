// The increase-time dialog: reading and normalising the five fields, Reset, Escape, Enter and
// the difference calculator.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>
#include <array>

#include "engine/Options.h"
#include "ui/IncreaseTimeDialog.h"

using namespace tavik;

namespace {

using Amounts = std::array<int, 5>;  // S, M, H, D, A

Amounts stored(const engine::OptionSet& options) {
  const engine::IncreaseAmounts a = options.GetIncreaseAmounts();
  return {a.Seconds, a.Minutes, a.Hours, a.Days, a.Years};
}

}  // namespace

Q_DECLARE_METATYPE(Amounts)

class IncreaseTimeDialogTest : public QObject {
  Q_OBJECT

 private:
  struct Dialog {
    engine::OptionSet options;
    ui::IncreaseTimeDialog form;

    Dialog() { form.attach(options); }
    QLineEdit* field(int number) {
      return form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
    }
    QStringList fields() {
      QStringList texts;
      for (int i = 1; i <= 5; ++i) texts << field(i)->text();
      return texts;
    }
    void type(const QStringList& texts) {
      for (int i = 1; i <= 5; ++i) field(i)->setText(texts[i - 1]);
    }
    void click(const char* button) {
      QTest::mouseClick(form.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    void pick(const char* date, QDate day, const char* time, QTime clock) {
      form.findChild<QDateEdit*>(QString::fromLatin1(date))->setDate(day);
      form.findChild<QTimeEdit*>(QString::fromLatin1(time))->setTime(clock);
    }
  };

 private slots:
  void okNormalisesTowardZeroAndStores_data() {
    QTest::addColumn<QStringList>("typed");  // S, M, H, D, A
    QTest::addColumn<Amounts>("expected");
    QTest::newRow("75 s") << QStringList{"75", "0", "0", "0", "0"} << Amounts{15, 1, 0, 0, 0};
    QTest::newRow("3600 s") << QStringList{"3600", "0", "0", "0", "0"} << Amounts{0, 0, 1, 0, 0};
    QTest::newRow("25 h") << QStringList{"0", "0", "25", "0", "0"} << Amounts{0, 0, 1, 1, 0};
    QTest::newRow("full carry chain")
        << QStringList{"3661", "59", "23", "0", "0"} << Amounts{1, 0, 1, 1, 0};
    QTest::newRow("400 days stay days")
        << QStringList{"0", "0", "0", "400", "0"} << Amounts{0, 0, 0, 400, 0};
    QTest::newRow("years untouched")
        << QStringList{"0", "0", "0", "0", "2"} << Amounts{0, 0, 0, 0, 2};
    QTest::newRow("-90 s") << QStringList{"-90", "0", "0", "0", "0"} << Amounts{-30, -1, 0, 0, 0};
    QTest::newRow("signs not merged")
        << QStringList{"-30", "2", "0", "0", "0"} << Amounts{-30, 2, 0, 0, 0};
    QTest::newRow("-1 day") << QStringList{"0", "0", "0", "-1", "0"} << Amounts{0, 0, 0, -1, 0};
    QTest::newRow("abc reads 0") << QStringList{"abc", "0", "0", "0", "0"}
                                 << Amounts{0, 0, 0, 0, 0};
    QTest::newRow("hex and partial")
        << QStringList{"$1F", "12a", "-5x", "0x10", " 7"} << Amounts{31, 12, 5, 16, 7};
  }
  void okNormalisesTowardZeroAndStores() {
    QFETCH(QStringList, typed);
    QFETCH(Amounts, expected);
    Dialog d;
    d.form.show();
    d.type(typed);
    d.click("Button1");

    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int{QDialog::Accepted});
    QCOMPARE(stored(d.options), expected);
    QStringList shown;
    for (int v : expected) shown << QString::number(v);
    QCOMPARE(d.fields(), shown);

    d.form.show();  // reopening shows the stored, normalised amounts
    QCOMPARE(d.fields(), shown);
  }

  void resetThenOkSwitchesTheIncreaseOff() {
    Dialog d;
    d.options.SetIncreaseAmounts(5, 4, 3, 2, 1);
    d.form.show();
    QCOMPARE(d.fields(), (QStringList{"5", "4", "3", "2", "1"}));
    QCOMPARE(d.form.focusWidget(), d.field(1));

    d.click("Button2");
    QCOMPARE(d.fields(), (QStringList{"", "", "", "", ""}));
    QCOMPARE(stored(d.options), (Amounts{5, 4, 3, 2, 1}));  // nothing stored before OK

    d.click("Button1");
    QCOMPARE(stored(d.options), (Amounts{0, 0, 0, 0, 0}));
    QVERIFY(!d.options.GetIncreaseAmounts().any());
  }

  void escapeAfterTheCalculatorStoresNothing() {
    Dialog d;
    d.options.SetIncreaseAmounts(1, 0, 0, 0, 0);
    d.form.show();
    d.pick("DateTimePicker2_Date", QDate(2031, 1, 1), "DateTimePicker2_Time", QTime(8, 0, 0));
    QVERIFY(d.fields() != (QStringList{"1", "0", "0", "0", "0"}));

    QTest::keyClick(d.field(3), Qt::Key_Escape);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(d.form.result(), int{QDialog::Rejected});
    QCOMPARE(stored(d.options), (Amounts{1, 0, 0, 0, 0}));

    d.form.show();
    QCOMPARE(d.fields(), (QStringList{"1", "0", "0", "0", "0"}));
  }

  void enterTakesTheValues() {
    Dialog d;
    d.form.show();
    d.type({"90", "0", "0", "0", "0"});
    QTest::keyClick(d.field(1), Qt::Key_Return);
    QVERIFY(!d.form.isVisible());
    QCOMPARE(stored(d.options), (Amounts{30, 1, 0, 0, 0}));
  }

  void calculatorFillsTheSignedDifference_data() {
    QTest::addColumn<QDateTime>("actual");
    QTest::addColumn<QDateTime>("target");
    QTest::addColumn<QStringList>("fields");  // S, M, H, D, A
    const QDateTime jan1(QDate(2024, 1, 1), QTime(10, 0, 0));
    const QDateTime jan3(QDate(2024, 1, 3), QTime(9, 30, 0));
    QTest::newRow("later target") << jan1 << jan3 << QStringList{"0", "30", "23", "1", "0"};
    QTest::newRow("earlier target") << jan3 << jan1 << QStringList{"0", "-30", "-23", "-1", "0"};
    QTest::newRow("equal") << jan1 << jan1 << QStringList{"0", "0", "0", "0", "0"};
    QTest::newRow("45 s earlier") << jan1 << jan1.addSecs(-45)
                                  << QStringList{"-45", "0", "0", "0", "0"};
    QTest::newRow("across a leap day and DST")
        << QDateTime(QDate(2024, 2, 28), QTime(1, 0, 0))
        << QDateTime(QDate(2024, 4, 1), QTime(3, 4, 5)) << QStringList{"5", "4", "2", "33", "0"};
  }
  void calculatorFillsTheSignedDifference() {
    QFETCH(QDateTime, actual);
    QFETCH(QDateTime, target);
    QFETCH(QStringList, fields);
    Dialog d;
    d.form.show();
    d.pick("DateTimePicker_Date", actual.date(), "DateTimePicker_Time", actual.time());
    d.pick("DateTimePicker2_Date", target.date(), "DateTimePicker2_Time", target.time());
    QCOMPARE(d.fields(), fields);
    d.type({"", "", "", "", ""});
    d.click("Button3");
    QCOMPARE(d.fields(), fields);
  }
};

QTEST_MAIN(IncreaseTimeDialogTest)
#include "IncreaseTimeDialogTest.moc"
