#pragma once

#include <QApplication>
#include <QtGlobal>

namespace corvella::test {

// Makes `window` the application's active window at once, or no window of the application active
// (nullptr), as the window system does when the user clicks a window or another application:
// QApplication::setActiveWindow. Qt 6.5 marks that call deprecated in favour of
// QWidget::activateWindow, which only asks the window system and cannot give the keyboard to another
// application; the tests need the change itself, at once, with Qt 6.4 and 6.8 alike.
inline void setActiveWindow(QWidget* window) {
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window);
    QT_WARNING_POP
}

} // namespace corvella::test
