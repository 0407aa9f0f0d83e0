/*
 * Helpers shared by settings rows: one keeps a picker from changing its value when the wheel
 * merely passes over it, the other builds a small icon with a coloured caption beside it.
 */
#include "CorvellaApp/Settings/SettingsRowParts.h"

#include "CorvellaApp/UI/CaptionLabel.h"
#include "CorvellaApp/UI/SymbolIcon.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace corvella::SettingsRowParts {

namespace {

// Passes wheel events of unfocused pickers on to the page, which scrolls.
class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->hasFocus()) {
                // Returning true keeps the event from the picker; ignoring it as well lets Qt
                // offer it to the parent widget.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreWheelUnlessFocused(QWidget* picker) {
    // StrongFocus takes focus by Tab and click but not by wheel. With WheelFocus the wheel itself
    // could focus the picker and so get past the guard.
    picker->setFocusPolicy(Qt::StrongFocus);
    // The picker is the guard's parent, so the guard is deleted with it.
    picker->installEventFilter(new WheelGuard(picker));
}

QWidget* symbolNote(std::string_view symbol, const QString& text, const QColor& color, QWidget* parent,
                    QLabel** textLabel) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mark = new QLabel(row);
    mark->setPixmap(symbolIcon(symbol).pixmap(14, 14));
    layout->addWidget(mark, 0, Qt::AlignTop);
    QLabel* label = makeCaptionLabel(text, row);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
    layout->addWidget(label, 1);
    // The out parameter is optional; the label it receives stays owned by the row.
    if (textLabel)
        *textLabel = label;
    return row;
}

} // namespace corvella::SettingsRowParts
