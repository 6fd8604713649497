// The increase-time dialog: the amount (seconds, minutes, hours, days, years) by which a batch
// run increases the timestamp from one item to the next, with a calculator that fills in the
// difference between an actual and a target date and time.
#pragma once

#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Options.h"

namespace tavik::ui {

// Reads a field's text as a whole number: blanks before it are skipped, then an optional sign,
// then decimal digits, or hexadecimal ones after "$", "x", "X", "0x" or "0X". A text that is
// not entirely such a number gives the value of the digits before the first character that
// does not fit, without its sign ("12a" reads 12, "-5x" reads 5); a digit that would leave the
// 32-bit range counts as such a character. Anything else reads 0.
std::int32_t ReadWholeNumber(std::string_view text);

// Carries whole minutes out of the seconds, whole hours out of the minutes and whole days out
// of the hours, toward zero (-90 seconds become -1 minute -30 seconds); values of different
// signs are not merged, and days never carry into years. A carry beyond the 32-bit range
// stops at its limit.
engine::IncreaseAmounts NormaliseIncrease(std::int32_t seconds, std::int32_t minutes,
                                          std::int32_t hours, std::int32_t days,
                                          std::int32_t years);

class TForm3 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  // The option set whose increase amounts the dialog shows and stores. It must outlive the
  // dialog; until attached the dialog stores nothing.
  void attach(engine::OptionSet& options);

  // Reads and normalises the five fields, writes the values back into them and stores them as
  // the increase amounts.
  void ValidateInput();
  // Empties the five fields; the stored amounts change only on OK.
  void ResetInput();
  void FormRetranslate();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void Button1Click();
  void Button3Click();

  engine::OptionSet* m_options = nullptr;

  QGridLayout m_layout{this};
  QLabel m_label1{this}, m_label2{this}, m_label3{this}, m_label4{this}, m_label5{this};
  QLineEdit m_edit1{this}, m_edit2{this}, m_edit3{this}, m_edit4{this}, m_edit5{this};
  QPushButton m_button1{this};
  QPushButton m_button2{this};
  QGroupBox m_groupBox1{this};
  QGridLayout m_calculatorLayout{&m_groupBox1};
  QLabel m_label6{&m_groupBox1};
  QDateEdit m_dateTimePickerDate{&m_groupBox1};
  QTimeEdit m_dateTimePickerTime{&m_groupBox1};
  QLabel m_label7{&m_groupBox1};
  QDateEdit m_dateTimePicker2Date{&m_groupBox1};
  QTimeEdit m_dateTimePicker2Time{&m_groupBox1};
  QPushButton m_button3{&m_groupBox1};

  // The five fields in the order S, M, H, D, A.
  const std::array<QLineEdit*, 5> m_fields{&m_edit1, &m_edit2, &m_edit3, &m_edit4, &m_edit5};
};

}  // namespace tavik::ui
