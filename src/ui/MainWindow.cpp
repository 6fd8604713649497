// The main window: its controls, the status line, closing, drops and keys, the language switch
// of its own texts, and the command line.
#include "ui/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimeEdit>
#include <QTimer>
#include <QUrl>
#include <span>

#include "engine/CommandQuestions.h"
#include "engine/Conversion.h"
#include "engine/RememberedDates.h"
#include "engine/RunWords.h"
#include "i18n/Tr.h"
#include "ui/EngineUserInterface.h"
#include "ui/MemoryUsage.h"
#include "ui/QtText.h"
#include "ui/WindowSetup.h"

namespace tavik::ui {
namespace {

constexpr int kStatusInterval = 500;  // ms between refreshes of the status line

// Appends an entry to the list; its caption follows the language.
void addEntry(QComboBox* box, std::string_view text, DesignTexts& design) {
  const int index = box->count();
  box->addItem(QString());
  design.add(text, [guarded = QPointer(box), index](const QString& caption) {
    if (guarded) guarded->setItemText(index, caption);
  });
}

void addEntries(QComboBox* box, std::span<const std::string_view> texts, DesignTexts& design) {
  for (const std::string_view text : texts) addEntry(box, text, design);
}

// A new control in `parent`, which owns it, with the object name the tests find it by.
template <typename Control>
Control* named(QWidget* parent, const char* name) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// The same with a caption that follows the language.
template <typename Control>
Control* captioned(QWidget* parent, const char* name, std::string_view caption,
                   DesignTexts& design) {
  auto* control = named<Control>(parent, name);
  design.add(control, "text", caption);
  return control;
}

}  // namespace

MainWindow::MainWindow(const MainWindowServices& services, QWidget* parent)
    : QMainWindow(parent),
      m_engine(services.engine),
      m_userInterface(services.userInterface),
      m_settings(services.settings),
      m_translator(services.translator),
      m_dialogs(services.dialogs),
      m_defaultSettingsPath(services.defaultSettingsPath),
      m_design("MainWindow", services.translator.language()) {
  setObjectName(QStringLiteral("Form1"));
  m_optionsStatusText.clear();
  m_engine.undo.DiscardUndoHistory();

  createControls();
  createFileMenu();
  createEditMenu();
  createOptionsMenu();
  createHelpMenu();
  defineItemGroups();

  setDialogTitles();
  showNoItem(NoItemText::Hint);
  Label_CurrentFiletime->clear();
  ToolsUndo->setEnabled(false);
  RememberDates->setEnabled(true);
  RememberDatesRecursive->setEnabled(true);
  SaveDates->setEnabled(false);
  ExportRemDatesCSV->setEnabled(false);
  ForgetDates->setEnabled(false);
  setAcceptDrops(true);
  SetInputFields(engine::localNow());
  m_engine.options.SetIncreaseAmounts(0, 0, 0, 0, 0);

  m_settings.InitSettingsNow(m_defaultSettingsPath);
  check(OptSaveSettings, m_settings.autoSave());
  ShowOptions(OptionsDirection::Show);
}

MainWindow::~MainWindow() { FormDestroy(); }

void MainWindow::createControls() {
  m_design.add(this, "windowTitle", i18n::trNoop("Chronwick"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  // Every control is created with its parent, which owns and deletes it (Qt's object tree).
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* grid = new QGridLayout(central);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setVerticalSpacing(4);

  Memo_Filename = named<QPlainTextEdit>(central, "Memo_Filename");
  Memo_Filename->setReadOnly(true);
  Memo_Filename->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo_Filename->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo_Filename->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo_Filename->setFixedHeight(2 * Memo_Filename->fontMetrics().lineSpacing() +
                                Memo_Filename->horizontalScrollBar()->sizeHint().height() +
                                2 * Memo_Filename->frameWidth() +
                                2 * static_cast<int>(Memo_Filename->document()->documentMargin()));

  auto* loadFileButton = named<QPushButton>(central, "Button_LoadFile");
  loadFileButton->setText(QStringLiteral("..."));
  loadFileButton->setFixedWidth(
      loadFileButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);

  auto* sourceCaption =
      captioned<QLabel>(central, "Label_Source", i18n::trNoop("Source date:"), m_design);
  ComboBox_Source = named<QComboBox>(central, "ComboBox_Source");
  addEntries(ComboBox_Source, engine::kDateKindNames, m_design);
  addEntries(ComboBox_Source, kItemSourceCaptions, m_design);
  addEntry(ComboBox_Source, i18n::trNoop("Each selected target date"), m_design);

  auto* targetCaption =
      captioned<QLabel>(central, "Label_Target", i18n::trNoop("Target date:"), m_design);
  ComboBox_Target = named<QComboBox>(central, "ComboBox_Target");
  addEntry(ComboBox_Target, i18n::trNoop("Same as source date"), m_design);
  addEntries(ComboBox_Target, engine::kDateKindNames, m_design);
  addEntry(ComboBox_Target, i18n::trNoop("various (see options menu)"), m_design);

  Label_CurrentFiletime = named<QLabel>(central, "Label_CurrentFiletime");

  CheckBox_Date =
      captioned<QCheckBox>(central, "CheckBox_Date", i18n::trNoop("Change date:"), m_design);
  CheckBox_Date->setChecked(true);
  DateTimePicker_Date = named<QDateEdit>(central, "DateTimePicker_Date");
  DateTimePicker_Date->setCalendarPopup(true);
  DateTimePicker_Date->setDisplayFormat(pickerDateFormat());
  DateTimePicker_Date->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
  auto* todayButton =
      captioned<QPushButton>(central, "Button_DayToday", i18n::trNoop("Today"), m_design);

  CheckBox_Time =
      captioned<QCheckBox>(central, "CheckBox_Time", i18n::trNoop("Change time:"), m_design);
  CheckBox_Time->setChecked(true);
  DateTimePicker_Time = named<QTimeEdit>(central, "DateTimePicker_Time");
  DateTimePicker_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  auto* nowButton =
      captioned<QPushButton>(central, "Button_TimeNow", i18n::trNoop("Now"), m_design);

  Button_SaveDate =
      captioned<QPushButton>(central, "Button_SaveDate", i18n::trNoop("Save"), m_design);
  Button_SaveDate->setDefault(true);
  Button_Refresh =
      captioned<QPushButton>(central, "Button_Refresh", i18n::trNoop("Reload"), m_design);
  Button_Cancel =
      captioned<QPushButton>(central, "Button_Cancel", i18n::trNoop("Cancel"), m_design);

  m_statusLine = named<QLabel>(central, "Label_Options");
  // The figure changes every half second; its length must not resize the window.
  m_statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  grid->addWidget(Memo_Filename, 0, 0, 1, 2);
  grid->addWidget(loadFileButton, 0, 2, Qt::AlignTop);
  grid->addWidget(sourceCaption, 1, 0);
  grid->addWidget(ComboBox_Source, 1, 1, 1, 2);
  grid->addWidget(targetCaption, 2, 0);
  grid->addWidget(ComboBox_Target, 2, 1, 1, 2);
  grid->addWidget(Label_CurrentFiletime, 3, 0, 1, 3);
  grid->addWidget(CheckBox_Date, 4, 0);
  grid->addWidget(DateTimePicker_Date, 4, 1);
  grid->addWidget(todayButton, 4, 2);
  grid->addWidget(CheckBox_Time, 5, 0);
  grid->addWidget(DateTimePicker_Time, 5, 1);
  grid->addWidget(nowButton, 5, 2);
  auto* buttons = new QHBoxLayout();  // the grid takes it over in addLayout
  buttons->setSpacing(6);
  buttons->addWidget(Button_SaveDate);
  buttons->addWidget(Button_Refresh);
  buttons->addWidget(Button_Cancel);
  grid->addLayout(buttons, 6, 0, 1, 3);
  grid->addWidget(m_statusLine, 7, 0, 1, 3);
  grid->setColumnStretch(1, 1);

  for (QPushButton* button : central->findChildren<QPushButton*>()) button->setAutoDefault(true);
  // Only the window takes drops, so a dropped item lands in the drop handler wherever it falls.
  for (QWidget* child : central->findChildren<QWidget*>()) child->setAcceptDrops(false);

  setTabChain({Memo_Filename, ComboBox_Source, ComboBox_Target, CheckBox_Date, DateTimePicker_Date,
               todayButton, CheckBox_Time, DateTimePicker_Time, nowButton, Button_SaveDate,
               Button_Refresh, Button_Cancel, loadFileButton});

  connect(loadFileButton, &QPushButton::clicked, this, &MainWindow::Button_LoadFileClick);
  connect(Button_SaveDate, &QPushButton::clicked, this, &MainWindow::Button_SaveDateClick);
  connect(Button_Refresh, &QPushButton::clicked, this, &MainWindow::Button_RefreshClick);
  connect(Button_Cancel, &QPushButton::clicked, this, &MainWindow::Button_CancelClick);
  connect(todayButton, &QPushButton::clicked, this, &MainWindow::Button_DayTodayClick);
  connect(nowButton, &QPushButton::clicked, this, &MainWindow::Button_TimeNowClick);
  connect(CheckBox_Date, &QCheckBox::clicked, this, &MainWindow::CheckBox_DateClick);
  connect(CheckBox_Time, &QCheckBox::clicked, this, &MainWindow::CheckBox_TimeClick);
  // `activated` comes from the user only; the lists set by the program stay quiet.
  connect(ComboBox_Source, &QComboBox::activated, this, &MainWindow::ComboBox_SourceChange);
  connect(ComboBox_Target, &QComboBox::activated, this, &MainWindow::ComboBox_TargetChange);

  m_statusTimer = new QTimer(this);
  m_statusTimer->setObjectName(QStringLiteral("Timer1"));
  m_statusTimer->setInterval(kStatusInterval);
  connect(m_statusTimer, &QTimer::timeout, this, &MainWindow::refreshStatusLine);
  m_statusTimer->start();

  // The window keeps the size its contents ask for; the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::setDialogTitles() {
  m_titles.openFile = qtText(i18n::tr("Open date from file..."));
  m_titles.openRemember = qtText(i18n::tr("Which files' dates shall be remembered?"));
  m_titles.openSet = qtText(i18n::tr("Which files' dates shall be set?"));
  m_titles.openRename = qtText(i18n::tr("Which files shall be renamed by their dates?"));
  m_titles.openIni = qtText(i18n::tr("Load settings file..."));
  m_titles.saveIni = qtText(i18n::tr("Save settings file..."));
  m_titles.openCsv = qtText(i18n::tr("Open CSV file..."));
  m_titles.saveCsv = qtText(i18n::tr("Save CSV file..."));
}

void MainWindow::FormRetranslate() {
  m_design.retranslate(m_translator.language());
  setDialogTitles();
  if (!m_fileOpened && !m_dirOpened) {
    Memo_Filename->setPlainText(qtText(i18n::tr("no file opened - drag file here")));
    Label_CurrentFiletime->clear();
  } else if (m_itemDateKnown) {
    showValueLine();
  } else {
    showNaLine();
  }
  if (isChecked(OptIncreaseTime)) UpdateIncTime();
  OptFtConversion_DEFAULT->setText(systemDefaultCaption());
}

void MainWindow::showMessage(const QString& text) {
  m_dialogs.message(this, QString::fromLatin1(kApplicationTitle), text, MessageKind::Information,
                    Buttons::Ok);
}

bool MainWindow::askWarning(const QString& text) {
  return m_dialogs.message(this, QString::fromLatin1(kApplicationTitle), text, MessageKind::Warning,
                           Buttons::OkCancel);
}

void MainWindow::refreshStatusLine() {
  QString text = m_optionsStatusText + QStringLiteral("   Mem: ") + FormatMemoryUsage();
  // The words take a line of their own: the window is too narrow for both.
  if (!m_dateRuleText.isEmpty()) text += QLatin1Char('\n') + m_dateRuleText;
  m_statusLine->setText(text);
}

void MainWindow::QuitClick() { close(); }

bool MainWindow::FormClose() {
  if (!ForgetDates->isEnabled()) return true;
  return askBatchWarning(engine::QuestionBefore(engine::BatchCommand::ForgetRemembered));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A batch run disables the window and goes on inside its command; the window stays until the
  // run has ended and the command has shown its result.
  if (isEnabled() && FormClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::FormDestroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  m_statusTimer->stop();
  engine::DiscardRemembered(m_engine);
  m_engine.undo.DiscardUndoHistory();
  if (isChecked(OptSaveSettings) && !m_settings.SaveOnExit()) {
    m_dialogs.message(nullptr, QString::fromLatin1(kApplicationTitle),
                      qtText(i18n::tr("Cannot save the file. Please make sure the medium is not "
                                      "write-protected (e.g. CD-ROM?) !")),
                      MessageKind::Error, Buttons::Ok);
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) paths << url.toLocalFile();
  event->acceptProposedAction();
  FormDropFiles(paths);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Button_SaveDate->click();
        return;
      case Qt::Key_Escape:
        Button_Cancel->click();
        return;
      default:
        break;
    }
  }
  QMainWindow::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_centred) return;
  m_centred = true;
  centreOnScreen(*this);
}

void MainWindow::EvaluateCommandLine(const engine::CommandLine& line, const QString& programName) {
  const auto openPath = [this](const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
      OpenDirDateNow(path);
    } else if (info.isFile()) {
      OpenFileDateNow(path);
    }
  };
  using Action = engine::CommandLine::Action;
  switch (line.action) {
    case Action::ShowSyntax:
      showMessage(qtText(engine::SyntaxMessage(pathBytes(programName))));
      break;
    case Action::LoadSettings:
      loadUserSettings(line.settingsFile);
      if (!line.path.empty()) openPath(pathText(line.path));
      break;
    case Action::OpenPath:
      openPath(pathText(line.path));
      break;
    case Action::None:
    case Action::PrintHelp:
    case Action::UsageError:
    case Action::SetDate:
      break;
  }
}

}  // namespace tavik::ui
