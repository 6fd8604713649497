#include "ui/WindowSetup.h"

#include <QApplication>
#include <QLocale>
#include <QProxyStyle>
#include <QScreen>
#include <QWidget>

// Resources of a static library are registered by hand; the call must name the global function.
static void initIconResource() { Q_INIT_RESOURCE(icon); }

namespace tavik::ui {
namespace {

// A long menu, such as Options on a small screen, stays one column the user scrolls through.
class ScrollingMenuStyle : public QProxyStyle {
 public:
  // `baseKey` names the style everything else is drawn by; `application` owns the proxy.
  ScrollingMenuStyle(const QString& baseKey, QApplication& application) : QProxyStyle(baseKey) {
    setParent(&application);
  }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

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

void installProgramLook() {
  QApplication::setWindowIcon(programIcon());
  // A new instance of the style in force as base: the application's own one is deleted when
  // the proxy takes its place.
  QApplication::setStyle(new ScrollingMenuStyle(QApplication::style()->name(), *qApp));
}

void centreOnScreen(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
}

}  // namespace tavik::ui
