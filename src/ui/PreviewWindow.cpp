/*
 * A modal preview of a writing batch command. showRows is called repeatedly while a trial runs and
 * appends only the items the preview has added since the last call. At the trial's end it rebuilds
 * the table if items were written again. addItemRows turns one changed item into table lines: a
 * rename line, then one line per changed date kind, or a single content line. trialEnded, reject
 * and the two flags decide whether Apply is offered or the window only closes once the trial has
 * stopped.
 */
#include "ui/PreviewWindow.h"

#include <QHeaderView>
#include <QList>
#include <vector>

#include "engine/DateTimeValue.h"
#include "engine/RunWords.h"
#include "i18n/Tr.h"
#include "platform/PathForm.h"
#include "ui/QtText.h"

namespace tavik::ui {
namespace {

constexpr int kColumns = 4;

// A value of 0 means the item has no such date and is shown as a dash.
QString dateText(engine::DateTimeValue value) {
  return value != 0 ? qtText(engine::formatDisplayDateTime(value)) : QStringLiteral("-");
}

// The text after the last slash, or the whole path when there is none.
QString fileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return pathText(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(qtText(i18n::tr("Preview")));
  // Blocks every other window of the program while the preview is open.
  setWindowModality(Qt::ApplicationModal);
  resize(860, 480);

  m_descriptionLabel.setObjectName(QStringLiteral("PreviewDescription"));
  m_descriptionLabel.setWordWrap(true);
  // Plain text, so descriptions and counts are never read as markup.
  m_descriptionLabel.setTextFormat(Qt::PlainText);
  m_countsLabel.setObjectName(QStringLiteral("PreviewCounts"));
  m_countsLabel.setWordWrap(true);
  m_countsLabel.setTextFormat(Qt::PlainText);

  m_table.setObjectName(QStringLiteral("PreviewRows"));
  m_table.setColumnCount(kColumns);
  m_table.setHeaderLabels({qtText(i18n::tr("Item")), qtText(i18n::tr("Date")),
                           qtText(i18n::tr("Now")), qtText(i18n::tr("After the run"))});
  m_table.setRootIsDecorated(false);
  m_table.setUniformRowHeights(true);
  m_table.setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_table.header()->setStretchLastSection(false);
  // The item column takes the spare width; the three other columns size to their content.
  m_table.header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < kColumns; ++column) {
    m_table.header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }

  m_applyButton.setObjectName(QStringLiteral("PreviewApply"));
  m_applyButton.setText(qtText(i18n::tr("Apply")));
  // Apply stays disabled until trialEnded enables it.
  m_applyButton.setEnabled(false);
  // Neither button becomes the default by taking focus; only trialEnded makes Apply the default.
  m_applyButton.setAutoDefault(false);
  m_cancelButton.setObjectName(QStringLiteral("PreviewCancel"));
  m_cancelButton.setText(qtText(i18n::tr("Cancel")));
  m_cancelButton.setAutoDefault(false);
  connect(&m_applyButton, &QPushButton::clicked, this, &QDialog::accept);
  // Cancel goes through the overridden reject, so while the trial runs it stops the trial instead
  // of closing the window.
  connect(&m_cancelButton, &QPushButton::clicked, this, &PreviewWindow::reject);

  // The labels and table span all three grid columns. The buttons sit in columns 1 and 2, pushed
  // to the right by the stretching column 0.
  m_layout.addWidget(&m_descriptionLabel, 0, 0, 1, 3);
  m_layout.addWidget(&m_table, 1, 0, 1, 3);
  m_layout.addWidget(&m_countsLabel, 2, 0, 1, 3);
  m_layout.addWidget(&m_applyButton, 3, 1);
  m_layout.addWidget(&m_cancelButton, 3, 2);
  m_layout.setColumnStretch(0, 1);
  m_layout.setRowStretch(1, 1);
}

void PreviewWindow::setDescription(const QString& text) { m_descriptionLabel.setText(text); }

void PreviewWindow::showRows(const engine::ChangePreview& preview, const QString& counts,
                             bool final) {
  // Rare (a folder written again after its files), so the table is simply filled anew.
  if (final && preview.rowsRewritten() != m_shownRewrites) {
    // Clearing the items and the shown count makes the loop below add every row again.
    m_table.clear();
    m_shownItems = 0;
    m_shownRewrites = preview.rowsRewritten();
  }
  const std::vector<engine::ChangedItem>& rows = preview.rows();
  // m_shownItems counts the preview's items already in the table, so only new ones are added. With
  // 5 items held and 3 shown, rows[3] and rows[4] are added.
  for (; m_shownItems < rows.size(); ++m_shownItems) addItemRows(rows[m_shownItems]);
  m_countsLabel.setText(counts);
}

void PreviewWindow::addItemRows(const engine::ChangedItem& item) {
  QList<QTreeWidgetItem*> lines;
  QString path = pathText(platform::shownPath(item.path));
  // path is captured by reference, so clearing it leaves later lines of the item with an empty
  // first cell.
  const auto add = [&](const QString& what, const QString& now, const QString& after) {
    lines.append(new QTreeWidgetItem(QStringList{path, what, now, after}));
    // The item's path heads its first line only.
    path.clear();
  };
  // A renamed item gets a name line first, showing only the file names before and after.
  if (!item.renamedTo.empty()) {
    add(qtText(i18n::tr("Name")), fileName(item.path), fileName(item.renamedTo));
  }
  // One line per changed date kind, in the order of kAllDateKinds.
  for (engine::DateKind kind : engine::kAllDateKinds) {
    if (!engine::isSet(item.changed, kind)) continue;
    add(qtText(engine::DateKindName(kind)), dateText(item.before[kind]),
        dateText(item.after[kind]));
  }
  // The content line appears only when the item has no rename or date line.
  if (lines.isEmpty() && item.contentChanged) {
    add(qtText(i18n::tr("Content")), qtText(i18n::tr("unchanged dates")),
        qtText(i18n::tr("other tags changed, such as the time zone")));
  }
  // The table owns its lines.
  m_table.addTopLevelItems(lines);
}

void PreviewWindow::trialEnded() {
  // Once the trial has ended, reject closes the window normally.
  m_running = false;
  // A stopped trial never offers Apply.
  if (m_stopped) return;
  m_applyButton.setEnabled(true);
  m_applyButton.setDefault(true);
  m_applyButton.setFocus();
}

void PreviewWindow::reject() {
  // While the trial runs the window stays; the trial stops at its next item and closes it.
  if (m_running) {
    // The caller learns of the stop through trialStopped. Disabling Cancel keeps the request from
    // being repeated.
    m_stopped = true;
    m_cancelButton.setEnabled(false);
    return;
  }
  QDialog::reject();
}

QStringList PreviewWindow::rowTexts() const {
  QStringList texts;
  // Each top-level line gives one text with its four cells joined by tabs.
  for (int row = 0; row < m_table.topLevelItemCount(); ++row) {
    const QTreeWidgetItem* line = m_table.topLevelItem(row);
    QStringList cells;
    for (int column = 0; column < kColumns; ++column) cells << line->text(column);
    texts << cells.join(QLatin1Char('\t'));
  }
  return texts;
}

}  // namespace tavik::ui
