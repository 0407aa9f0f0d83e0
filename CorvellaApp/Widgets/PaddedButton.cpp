/*
 * Raises the width of QPushButton's two size hints to what the caption and icon need plus the air
 * on both sides; the height stays the style's.
 */
#include "CorvellaApp/Widgets/PaddedButton.h"

#include <algorithm>

namespace corvella {

PaddedButton::PaddedButton(QWidget* parent) : QPushButton(parent) {}

PaddedButton::PaddedButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QSize PaddedButton::widened(QSize size) const {
    if (text().isEmpty())
        return size;
    // TextShowMnemonic keeps the & that marks a mnemonic out of the width.
    int content = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull())
        content += iconSize().width() + 4;
    // A 100-pixel caption with a 16-pixel icon needs 100 + 16 + 4 + 2 * 8 = 136, unless the style
    // already asks for more.
    size.setWidth(std::max(size.width(), content + 2 * captionAir));
    return size;
}

QSize PaddedButton::sizeHint() const {
    return widened(QPushButton::sizeHint());
}

QSize PaddedButton::minimumSizeHint() const {
    return widened(QPushButton::minimumSizeHint());
}

} // namespace corvella
