// Steps the windows share while they are built and shown.
#pragma once

#include <QIcon>
#include <QString>
#include <initializer_list>

class QWidget;

namespace tavik::ui {

// The user's short date format with a four-digit year, so that editing the year in a date
// picker cannot jump a century.
QString pickerDateFormat();

// Tab moves from each of `widgets` to the next, in the order given.
void setTabChain(std::initializer_list<QWidget*> widgets);

// The program's icon (a calendar page with a clock), from the windows' resources.
QIcon programIcon();

// Gives the application the program's icon, and menus taller than the screen that scroll
// instead of spreading over it in columns; everything else keeps the style in force. Call once,
// after the application object exists.
void installProgramLook();

// Moves `window` to the centre of the free area of the screen it is on; nothing without a screen.
void centreOnScreen(QWidget& window);

}  // namespace tavik::ui
