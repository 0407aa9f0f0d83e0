/*
 * Paints the cells by hand and measures them with the same constants, so that sizeHint() and
 * rowHeight() reserve the room paint() uses for text, gap and divider. A change to the layout in
 * one has to be made in the others.
 */
#include "CorvellaApp/System/ProcessRowDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace corvella {

int ProcessRowDelegate::rowHeight(const QFont& font) {
    // A font 16 pixels high gives 16 + 2 * 4 + 3 = 27; paint() takes the same 11 off again.
    return QFontMetrics(font).height() + 2 * textInset + dividerHeight;
}

void ProcessRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect cell = option.rect;
    const int left = index.column() == 0 ? 0 : columnGap;
    const QRect textArea(cell.left() + left, cell.top() + textInset, cell.width() - left,
                         cell.height() - 2 * textInset - dividerHeight);
    const QString text = index.data(Qt::DisplayRole).toString();
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QPalette::ColorRole role = index.column() == 1 ? QPalette::PlaceholderText : QPalette::WindowText;
    // The painter is shared with the other cells, so the font and pen set here must not leak out.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(role));
    const QString shown = QFontMetrics(option.font).elidedText(text, Qt::ElideRight, textArea.width());
    painter->drawText(textArea, static_cast<int>(alignment | Qt::TextSingleLine), shown);
    painter->restore();

    if (index.row() + 1 < index.model()->rowCount(index.parent())) {
        // The divider a frame drawn as a sunken horizontal line makes.
        QStyleOptionFrame line;
        if (widget)
            line.initFrom(widget);
        line.palette = option.palette;
        // QRect::bottom() is top + height - 1, hence the + 1: in a cell from 0 with height 27 it
        // is 26, and the divider covers 24 to 26.
        line.rect = QRect(cell.left(), cell.bottom() - dividerHeight + 1, cell.width(), dividerHeight);
        line.frameShape = QFrame::HLine;
        line.state = QStyle::State_Sunken;
        line.lineWidth = 1;
        line.midLineWidth = 0;
        style->drawControl(QStyle::CE_ShapedFrame, &line, painter, widget);
    }
}

QSize ProcessRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    return {QFontMetrics(option.font).horizontalAdvance(text) + (index.column() == 0 ? 0 : columnGap),
            rowHeight(option.font)};
}

} // namespace corvella
