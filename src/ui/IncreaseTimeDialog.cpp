#include "ui/IncreaseTimeDialog.h"

#include <QDateTime>
#include <QKeyEvent>

#include "engine/IncreaseInput.h"
#include "i18n/Tr.h"
#include "ui/QtText.h"
#include "ui/WindowSetup.h"

namespace tavik::ui {
namespace {

constexpr qint64 kMsPerDay = 86'400'000;

// Milliseconds from the start of the calendar of the picker pair's date and time of day.
qint64 pickedMilliseconds(const QDateEdit& date, const QTimeEdit& time) {
  return date.date().toJulianDay() * kMsPerDay + time.time().msecsSinceStartOfDay();
}

// Names the controls `stem` followed by 1, 2, ... in the order given.
template <typename Control, std::size_t N>
void nameInOrder(const std::array<Control*, N>& controls, const QString& stem) {
  for (std::size_t i = 0; i < N; ++i) controls[i]->setObjectName(stem + QString::number(i + 1));
}

}  // namespace

IncreaseTimeDialog::IncreaseTimeDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form3"));
  const std::array<QLabel*, 7> labels{&m_secondsLabel, &m_minutesLabel, &m_hoursLabel, &m_daysLabel,
                                      &m_yearsLabel,   &m_actualLabel,  &m_targetLabel};
  nameInOrder(labels, QStringLiteral("Label"));
  nameInOrder(m_fields, QStringLiteral("Edit"));
  nameInOrder(std::array{&m_okButton, &m_resetButton, &m_calculateButton},
              QStringLiteral("Button"));
  for (QLineEdit* field : m_fields) {
    field->setText(QStringLiteral("0"));
    field->setAlignment(Qt::AlignRight);
  }
  m_calculatorBox.setObjectName(QStringLiteral("GroupBox1"));
  m_actualDate.setObjectName(QStringLiteral("DateTimePicker_Date"));
  m_actualTime.setObjectName(QStringLiteral("DateTimePicker_Time"));
  m_targetDate.setObjectName(QStringLiteral("DateTimePicker2_Date"));
  m_targetTime.setObjectName(QStringLiteral("DateTimePicker2_Time"));

  m_okButton.setDefault(true);
  for (QDateEdit* date : {&m_actualDate, &m_targetDate}) {
    date->setDisplayFormat(pickerDateFormat());
    date->setCalendarPopup(true);
  }
  for (QTimeEdit* time : {&m_actualTime, &m_targetTime}) {
    time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  }

  for (int row = 0; row < 5; ++row) {
    m_layout.addWidget(labels[static_cast<std::size_t>(row)], row, 0);
    m_layout.addWidget(m_fields[static_cast<std::size_t>(row)], row, 1);
  }
  m_layout.addWidget(&m_okButton, 5, 0);
  m_layout.addWidget(&m_resetButton, 5, 1);
  m_layout.addWidget(&m_calculatorBox, 0, 2, 6, 1);
  m_layout.setSizeConstraint(QLayout::SetFixedSize);
  m_calculatorLayout.addWidget(&m_actualLabel, 0, 0, 1, 2);
  m_calculatorLayout.addWidget(&m_actualDate, 1, 0);
  m_calculatorLayout.addWidget(&m_actualTime, 1, 1);
  m_calculatorLayout.addWidget(&m_targetLabel, 2, 0, 1, 2);
  m_calculatorLayout.addWidget(&m_targetDate, 3, 0);
  m_calculatorLayout.addWidget(&m_targetTime, 3, 1);
  m_calculatorLayout.addWidget(&m_calculateButton, 4, 0, 1, 2);

  setTabChain({&m_secondsEdit, &m_minutesEdit, &m_hoursEdit, &m_daysEdit, &m_yearsEdit, &m_okButton,
               &m_resetButton, &m_actualDate, &m_actualTime, &m_targetDate, &m_targetTime,
               &m_calculateButton});

  // FormCreate: the pickers start at now, to the second, and keep what the user sets.
  FormRetranslate();
  const QDateTime now = QDateTime::currentDateTime();
  const QTime nowToTheSecond(now.time().hour(), now.time().minute(), now.time().second());
  for (QDateEdit* date : {&m_actualDate, &m_targetDate}) date->setDate(now.date());
  for (QTimeEdit* time : {&m_actualTime, &m_targetTime}) {
    time->setTime(nowToTheSecond);
  }

  connect(&m_okButton, &QPushButton::clicked, this, &IncreaseTimeDialog::okButtonClick);
  connect(&m_resetButton, &QPushButton::clicked, this, &IncreaseTimeDialog::ResetInput);
  connect(&m_calculateButton, &QPushButton::clicked, this,
          &IncreaseTimeDialog::calculateDifference);
  for (QDateEdit* date : {&m_actualDate, &m_targetDate}) {
    connect(date, &QDateEdit::dateChanged, this, &IncreaseTimeDialog::calculateDifference);
  }
  for (QTimeEdit* time : {&m_actualTime, &m_targetTime}) {
    connect(time, &QTimeEdit::timeChanged, this, &IncreaseTimeDialog::calculateDifference);
  }

  // The dialog sees key presses before its controls, so Escape closes it from every field.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void IncreaseTimeDialog::attach(engine::OptionSet& options) { m_options = &options; }

void IncreaseTimeDialog::FormRetranslate() {
  setWindowTitle(qtText(i18n::tr("Please enter value...")));
  m_secondsLabel.setText(qtText(i18n::tr("Seconds:")));
  m_minutesLabel.setText(qtText(i18n::tr("Minutes:")));
  m_hoursLabel.setText(qtText(i18n::tr("Hours:")));
  m_daysLabel.setText(qtText(i18n::tr("Days:")));
  m_yearsLabel.setText(qtText(i18n::tr("Years:")));
  m_okButton.setText(qtText(i18n::tr("&OK")));
  m_resetButton.setText(qtText(i18n::tr("&Reset")));
  m_calculatorBox.setTitle(qtText(i18n::tr("Difference calculator")));
  m_actualLabel.setText(qtText(i18n::tr("Actual value:")));
  m_targetLabel.setText(qtText(i18n::tr("Target value:")));
  m_calculateButton.setText(qtText(i18n::tr("&Calculate!")));
}

void IncreaseTimeDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void IncreaseTimeDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) FormRetranslate();
  QDialog::changeEvent(event);
}

bool IncreaseTimeDialog::eventFilter(QObject* watched, QEvent* event) {
  // FormKeyDown: Escape is taken here, so no control sees it, and closes without storing.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void IncreaseTimeDialog::FormShow() {
  if (m_options != nullptr) {
    const engine::IncreaseAmounts amounts = m_options->GetIncreaseAmounts();
    const std::array<std::int32_t, 5> values{amounts.Seconds, amounts.Minutes, amounts.Hours,
                                             amounts.Days, amounts.Years};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      m_fields[i]->setText(QString::number(values[i]));
    }
  }
  centreOnScreen(*this);
  m_secondsEdit.setFocus();
}

void IncreaseTimeDialog::ValidateInput() {
  std::array<std::int32_t, 5> read{};
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    read[i] = engine::ReadWholeNumber(m_fields[i]->text().toStdString());
  }
  const engine::IncreaseAmounts amounts =
      engine::NormaliseIncrease(read[0], read[1], read[2], read[3], read[4]);
  const std::array<std::int32_t, 5> values{amounts.Seconds, amounts.Minutes, amounts.Hours,
                                           amounts.Days, amounts.Years};
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    m_fields[i]->setText(QString::number(values[i]));
  }
  if (m_options != nullptr) {
    m_options->SetIncreaseAmounts(amounts.Seconds, amounts.Minutes, amounts.Hours, amounts.Days,
                                  amounts.Years);
  }
}

void IncreaseTimeDialog::ResetInput() {
  for (QLineEdit* field : m_fields) field->clear();
}

void IncreaseTimeDialog::okButtonClick() {
  ValidateInput();
  accept();
}

void IncreaseTimeDialog::calculateDifference() {
  const qint64 diff = pickedMilliseconds(m_targetDate, m_targetTime) -
                      pickedMilliseconds(m_actualDate, m_actualTime);
  const qint64 sign = diff >= 0 ? 1 : -1;
  const qint64 secondsOfDay = (diff < 0 ? -diff : diff) % kMsPerDay / 1000;
  m_secondsEdit.setText(QString::number(sign * (secondsOfDay % 60)));
  m_minutesEdit.setText(QString::number(sign * (secondsOfDay / 60 % 60)));
  m_hoursEdit.setText(QString::number(sign * (secondsOfDay / 3600)));
  m_daysEdit.setText(QString::number(diff / kMsPerDay));  // truncated toward zero, with its sign
  m_yearsEdit.setText(QStringLiteral("0"));
}

}  // namespace tavik::ui
