/*
 * Places items from left to right and wraps them when the width runs out. Measuring and placing
 * share arrange(), so the height reported for a width matches the rows that setGeometry()
 * produces.
 */
#include "CorvellaApp/ColorPicker/SwatchGridLayout.h"

#include <QWidget>

#include <algorithm>

namespace corvella {

SwatchGridLayout::SwatchGridLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, not the widgets they refer to.
SwatchGridLayout::~SwatchGridLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void SwatchGridLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* SwatchGridLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* SwatchGridLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int SwatchGridLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize SwatchGridLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize SwatchGridLayout::sizeHint() const {
    return minimumSize();
}

void SwatchGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int SwatchGridLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        const QSize size = item->sizeHint();
        // QRect::right() is one less than left plus width, hence the + 1. Items 26 wide with a gap
        // of 8 fit three to a width of 94 (68 + 26 = 94); at 93 the third wraps. The first item of
        // a row never wraps, even if too wide.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap_;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + gap_;
        rowHeight = std::max(rowHeight, size.height());
    }
    // Leaves out the rectangle's own offset, so the result is a height.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace corvella
