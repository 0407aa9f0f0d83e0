#include "CorvellaApp/Widgets/SettingsRowParts.h"

#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <utility>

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
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A note's symbol, drawn from its icon when painted: a note built with a page but not shown (or
// not yet drawn) does not look its icon up.
class SymbolMark final : public QWidget {
public:
    static constexpr int side = 14;

    SymbolMark(QIcon icon, QWidget* parent) : QWidget(parent), icon_(std::move(icon)) { setFixedSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        icon_.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

private:
    QIcon icon_;
};

} // namespace

void ignoreWheelUnlessFocused(QWidget* picker) {
    picker->setFocusPolicy(Qt::StrongFocus);
    picker->installEventFilter(new WheelGuard(picker));
}

QWidget* symbolNote(std::string_view symbol, const QString& text, const QColor& color, QWidget* parent,
                    QLabel** textLabel) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolMark(symbolIcon(symbol, color), row), 0, Qt::AlignTop);
    QLabel* label = makeCaptionLabel(text, row);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setForegroundRole(QPalette::WindowText);
    layout->addWidget(label, 1);
    if (textLabel)
        *textLabel = label;
    return row;
}

} // namespace corvella::SettingsRowParts
