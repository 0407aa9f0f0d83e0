/*
 * Paints a capsule button by hand and reports sizes that let a layout squeeze it. sizeHint
 * describes the full form with the symbol, minimumSizeHint the caption alone, and paintEvent picks
 * between them by comparing the current width with sizeHint. The on state is a plain field set by
 * the owner, apart from QAbstractButton's checked state, so a click does not change it here.
 */
#include "CorvellaApp/MenuBar/QuickToggleButton.h"

#include "CorvellaApp/Widgets/LanguageFollow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvella {

namespace {

constexpr int symbolSize = 12;
constexpr int iconSpacing = 4;
// Room above and to the right of the capsule for the dot, which pokes out by a point.
constexpr int dotOverhang = 1;

} // namespace

QuickToggleButton::QuickToggleButton(QWidget* parent) : QAbstractButton(parent) {
    // Its natural size at most; less only where the row has no room for it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    updateAccessibleValue();
    followLanguage(*this, [this] { updateAccessibleValue(); });
}

void QuickToggleButton::setOn(bool on) {
    if (on == on_)
        return;
    on_ = on;
    updateAccessibleValue();
    update();
}

void QuickToggleButton::setNeedsAttention(bool needsAttention) {
    if (needsAttention == needsAttention_)
        return;
    needsAttention_ = needsAttention;
    update();
}

QFont QuickToggleButton::labelFont() const {
    QFont labelFont = font();
    // One point below the widget's font but at least 7: 10 gives 9, and 7.5 gives 7.
    labelFont.setPointSizeF(std::max(7.0, font().pointSizeF() - 1));
    labelFont.setWeight(QFont::Medium);
    return labelFont;
}

// With an icon and a caption 40 wide and 14 high, the width is 12 + 4 + 40 + 2 * 10 + 1 = 77 and
// the height 14 + 2 * 5 + 1 = 25.
QSize QuickToggleButton::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    const int textWidth = metrics.horizontalAdvance(text());
    const int contentWidth = (icon().isNull() ? 0 : symbolSize + iconSpacing) + textWidth;
    const int contentHeight = std::max(symbolSize, metrics.height());
    return {contentWidth + 2 * horizontalPadding + dotOverhang,
            contentHeight + 2 * verticalPadding + dotOverhang};
}

// The same caption needs 40 + 2 * 6 + 1 = 53. The height is the full form's, so losing the symbol
// does not make the button shorter.
QSize QuickToggleButton::minimumSizeHint() const {
    const QFontMetrics metrics(labelFont());
    return {metrics.horizontalAdvance(text()) + 2 * compactPadding + dotOverhang, sizeHint().height()};
}

// One point below the natural width already drops the symbol; it is never shrunk.
bool QuickToggleButton::showsSymbol() const {
    return !icon().isNull() && width() >= sizeHint().width();
}

QRectF QuickToggleButton::capsuleRect() const {
    // Leaves the overhang free at the top and right for the dot. The extra half point on each side
    // keeps the smoothed edge inside the widget.
    return QRectF(rect()).adjusted(0.5, dotOverhang + 0.5, -dotOverhang - 0.5, -0.5);
}

void QuickToggleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    const qreal radius = capsule.height() / 2;

    QColor fill;
    QColor ink;
    // An unavailable toggle (disabled) reads as off, in the disabled text colour, whatever its
    // setting says.
    if (!isEnabled()) {
        fill = palette().color(QPalette::PlaceholderText);
        fill.setAlphaF(0.08f);
        ink = palette().color(QPalette::Disabled, QPalette::WindowText);
    } else if (on_) {
        fill = palette().color(QPalette::Highlight);
        ink = Qt::white;
    } else {
        fill = palette().color(QPalette::PlaceholderText);
        fill.setAlphaF(0.15f);
        ink = palette().color(QPalette::WindowText);
    }
    if (isDown())
        fill = fill.darker(115);
    QPainterPath path;
    path.addRoundedRect(capsule, radius, radius);
    painter.fillPath(path, fill);

    const bool symbol = showsSymbol();
    // Tests the width and not showsSymbol, so a button without an icon still gets the wide padding
    // at its full size.
    qreal x = capsule.left() + (width() >= sizeHint().width() ? horizontalPadding : compactPadding);
    if (symbol) {
        // The symbol takes the caption's colour, as a template would.
        QPixmap symbol = icon().pixmap(QSize(symbolSize, symbolSize), devicePixelRatioF());
        {
            // SourceIn keeps the symbol's opacity and replaces its colour with ink. The inner
            // block ends this painter before the pixmap is drawn.
            QPainter tint(&symbol);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(symbol.rect(), ink);
        }
        const qreal top = capsule.center().y() - symbolSize / 2.0;
        painter.drawPixmap(QRectF(x, top, symbolSize, symbolSize), symbol, QRectF(symbol.rect()));
        x += symbolSize + iconSpacing;
    }
    // Set before the text is measured, since the elision below uses the painter's font metrics.
    painter.setFont(labelFont());
    painter.setPen(ink);
    const QRectF textRect(x, capsule.top(), capsule.right() - x, capsule.height());
    // The cast drops the fraction and the added 1 makes up for it: a width of 40.5 allows 41, so a
    // caption that just fits is not cut.
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(textRect.width()) + 1));

    if (showsDot()) {
        // The dot's top and right edges lie one point outside the capsule, in the room capsuleRect
        // leaves.
        const QRectF dot(capsule.right() - dotDiameter + dotOverhang, capsule.top() - dotOverhang,
                         dotDiameter, dotDiameter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 149, 0));
        painter.drawEllipse(dot);
    }
}

void QuickToggleButton::changeEvent(QEvent* event) {
    // The description depends on the enabled state and the size hints on the font, so each change
    // refreshes what it affects.
    if (event->type() == QEvent::EnabledChange)
        updateAccessibleValue();
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

// The enabled state is asked first: a toggle that is on but disabled is described as unavailable,
// in line with how it is painted.
void QuickToggleButton::updateAccessibleValue() {
    setAccessibleDescription(!isEnabled() ? tr("Unavailable") : on_ ? tr("On") : tr("Off"));
}

} // namespace corvella
