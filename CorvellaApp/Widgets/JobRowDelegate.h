#pragma once

#include "CorvellaApp/Widgets/JobRow.h"

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

#include <vector>

class QStyle;

namespace corvella {

// Draws a row of a job queue window (a `JobQueueModel` row): the file type's icon at the top
// left, beside it the file's name, under the name the progress bar, the room for the widget the
// row holds, and the notes, each with its symbol in the note's tone. The rows are not selectable:
// nothing marks a row under the pointer or the current one.
class JobRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The sizes a window's rows are drawn with.
    struct Look {
        // Space left and right of the row's content.
        int padding = 16;
        // Space between two rows, half above and half below each row.
        int rowGap = 10;
        int iconSize = 24;
        // Between the icon and the text beside it.
        int iconGap = 10;
        // Between the name and each part under it.
        int lineGap = 4;
        // Between two notes.
        int noteGap = 2;
        // The widest the progress bar gets.
        int progressWidth = 260;
        // The notes' font size against the name's.
        double noteScale = 1.0;
        // The most lines a wrapping note takes; 0 for no limit.
        int noteLines = 0;
    };
    static constexpr int symbolSize = 12;
    static constexpr int symbolGap = 4;

    // Where the parts of a row go, from the row's top left corner.
    struct Layout {
        QRect icon;
        QRect title;
        // Empty without a bar.
        QRect progress;
        // Empty without a widget.
        QRect editor;
        // One for each note: its symbol (empty without one) and its text.
        std::vector<QRect> noteSymbols;
        std::vector<QRect> notes;
        int height = 0;
    };
    // `width` is the row's; `editorHeight` the height of the widget the row holds.
    static Layout layOut(const JobRow& row, const Look& look, const QFont& font, const QStyle& style, int width,
                         int editorHeight);
    // The font of the notes under the name.
    static QFont noteFont(const QFont& font, const Look& look);

    explicit JobRowDelegate(Look look, QObject* parent = nullptr);

    const Look& look() const { return look_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Puts the widget a row holds under its name.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    Layout layOut(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Look look_;
};

} // namespace corvella
