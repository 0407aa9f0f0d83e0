#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace corvella::CleanupWidgets {

// The colours of the "Permanent" badge over a window of `palette`: a red text on a faint red
// ground (`background`, opaque: the tint already laid over the window), light on a dark window and
// dark on a light one, so the text stands out in either scheme.
struct BadgeColors {
    QColor text;
    QColor background;
};
BadgeColors permanentBadgeColors(const QPalette& palette);
// The small red "Permanent" badge beside something that is destroyed rather than moved. It takes
// its colours from the palette it is shown in, again whenever that changes.
QLabel* makePermanentBadge(QWidget* parent);
// A busy indicator of the small control size.
QWidget* makeSpinner(QWidget* parent);
// A title, a description and a symbol for a state with nothing to list.
QWidget* makePlaceholder(const char* symbol, const QString& title, const QString& description, QWidget* parent);
// Opens (never runs a nested loop) a question with a destructive action and "Cancel"; `onAccept`
// runs only when the destructive action is chosen. The box deletes itself when closed.
QMessageBox* confirm(QWidget* parent, const QString& title, const QString& message, const QString& action,
                     std::function<void()> onAccept);
// A size cell whose text can be drawn blanked out while its value is not known yet.
void setRedacted(QLabel* label, bool redacted);

} // namespace corvella::CleanupWidgets
