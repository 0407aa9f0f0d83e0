#pragma once

#include <QStyledItemDelegate>

namespace corvella {

// Draws a cell of the processes card's rows: its text on one line (the state or process id in the
// placeholder colour), the gap before every column but the first, and the sunken divider under
// every row but the last.
class ProcessRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Pixels above and below a row's text.
    static constexpr int textInset = 4;
    // The height of the divider under a row.
    static constexpr int dividerHeight = 3;
    // Pixels between two columns; a column's cells start with them.
    static constexpr int columnGap = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The height of a row, its divider included, for text in `font`.
    static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace corvella
