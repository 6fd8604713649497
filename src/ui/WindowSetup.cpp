#include "ui/WindowSetup.h"

#include <QLocale>
#include <QScreen>
#include <QWidget>

// Resources of a static library are registered by hand; the call must name the global function.
static void initIconResource() { Q_INIT_RESOURCE(icon); }

namespace tavik::ui {

QString pickerDateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) {
    format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  }
  return format;
}

void setTabChain(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous != nullptr) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

QIcon programIcon() {
  initIconResource();
  QIcon icon;
  icon.addFile(QStringLiteral(":/icon/tavik-64.png"));
  icon.addFile(QStringLiteral(":/icon/tavik-256.png"));
  return icon;
}

void centreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
}

}  // namespace tavik::ui
