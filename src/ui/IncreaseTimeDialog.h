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

#include "engine/Options.h"

namespace tavik::ui {

class IncreaseTimeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit IncreaseTimeDialog(QWidget* parent = nullptr);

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
  void okButtonClick();
  // Fills the fields with the difference from the actual to the target date and time; run by
  // the calculate button and by every change of the pickers.
  void calculateDifference();

  engine::OptionSet* m_options = nullptr;

  QGridLayout m_layout{this};
  QLabel m_secondsLabel{this};
  QLabel m_minutesLabel{this};
  QLabel m_hoursLabel{this};
  QLabel m_daysLabel{this};
  QLabel m_yearsLabel{this};
  QLineEdit m_secondsEdit{this};
  QLineEdit m_minutesEdit{this};
  QLineEdit m_hoursEdit{this};
  QLineEdit m_daysEdit{this};
  QLineEdit m_yearsEdit{this};
  QPushButton m_okButton{this};
  QPushButton m_resetButton{this};
  QGroupBox m_calculatorBox{this};
  QGridLayout m_calculatorLayout{&m_calculatorBox};
  QLabel m_actualLabel{&m_calculatorBox};
  QDateEdit m_actualDate{&m_calculatorBox};
  QTimeEdit m_actualTime{&m_calculatorBox};
  QLabel m_targetLabel{&m_calculatorBox};
  QDateEdit m_targetDate{&m_calculatorBox};
  QTimeEdit m_targetTime{&m_calculatorBox};
  QPushButton m_calculateButton{&m_calculatorBox};

  // The five fields in the order S, M, H, D, A.
  const std::array<QLineEdit*, 5> m_fields{&m_secondsEdit, &m_minutesEdit, &m_hoursEdit,
                                           &m_daysEdit, &m_yearsEdit};
};

}  // namespace tavik::ui
