// The preview of a batch command that writes: the items a trial of the command would change,
// with their dates now and after the run, the counts, and in words what the run takes its dates
// from and writes. The rows arrive while the trial runs; Cancel stops it. Apply is offered once
// the trial has ended.
#pragma once

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <cstddef>
#include <cstdint>

#include "engine/ChangePreview.h"

namespace tavik::ui {

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PreviewWindow(QWidget* parent = nullptr);

  // What the run takes its dates from and writes, in words.
  void setDescription(const QString& text);
  // Adds the rows of the items that `preview` holds and the window does not show yet, and shows
  // `counts`. At the trial's end (`final`), rows of items written again since they were shown
  // are shown anew.
  void showRows(const engine::ChangePreview& preview, const QString& counts, bool final = false);
  // The trial has ended: Apply is offered, unless the user stopped the trial.
  void trialEnded();
  // Cancel was pressed (or the window closed) while the trial ran.
  bool trialStopped() const { return m_stopped; }

  // What the window shows, for the tests: one line per changed date (or name, or content) of
  // an item, its cells separated by tabs; the counts; the description.
  QStringList rowTexts() const;
  QString countsText() const { return m_countsLabel.text(); }
  QString descriptionText() const { return m_descriptionLabel.text(); }
  bool applyOffered() const { return m_applyButton.isEnabled(); }

 protected:
  void reject() override;

 private:
  void addItemRows(const engine::ChangedItem& item);

  bool m_running = true;
  bool m_stopped = false;
  std::size_t m_shownItems = 0;
  std::uint64_t m_shownRewrites = 0;

  QGridLayout m_layout{this};
  QLabel m_descriptionLabel{this};
  QTreeWidget m_table{this};
  QLabel m_countsLabel{this};
  QPushButton m_applyButton{this};
  QPushButton m_cancelButton{this};
};

}  // namespace tavik::ui
