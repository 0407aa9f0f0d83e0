/*
 * Measures and paints the rows of a job list. The static `layOut` computes where each part goes,
 * relative to the row's corner; the private one feeds it the row, the style, the width and the
 * height of the held widget. `sizeHint`, `paint` and `updateEditorGeometry` all go through that
 * same layout, so the height a row is given, what is drawn in it and the place of its widget
 * agree. A new part of a row therefore needs its room in `layOut` first.
 */
#include "CorvellaApp/Widgets/JobRowDelegate.h"

#include "CorvellaApp/Widgets/JobQueueModel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace corvella {

namespace {

QColor toneColor(JobRow::Tone tone, const QPalette& palette) {
    switch (tone) {
    case JobRow::Tone::quiet: return palette.color(QPalette::Mid);
    case JobRow::Tone::good: return QColor(QStringLiteral("green"));
    case JobRow::Tone::bad: return QColor(QStringLiteral("red"));
    case JobRow::Tone::warning: return QColor(QStringLiteral("orange"));
    }
    return palette.color(QPalette::WindowText);
}

// The height of a progress bar without text, as the style makes it.
int progressHeight(const QStyle& style, const QFontMetrics& metrics) {
    // Only the height of the result is used. The range matches the one `paint` sets, so both
    // describe the same bar.
    QStyleOptionProgressBar option;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.minimum = 0;
    option.maximum = JobQueueModel::progressSteps;
    return style.sizeFromContents(QStyle::CT_ProgressBar, &option, QSize(100, metrics.height() + 8)).height();
}

// The width the view gives its rows.
int rowWidth(const QStyleOptionViewItem& option) {
    // When the view asks for a size hint, the option's rectangle need not hold the row's width
    // yet. Taking the viewport's width for measuring and painting alike makes notes wrap at the
    // same places in both.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

const JobRow* rowOf(const QModelIndex& index) {
    // Null for an index of another model, a proxy included; the callers then measure and draw
    // nothing.
    const auto* model = qobject_cast<const JobQueueModel*>(index.model());
    return model ? model->row(index.row()) : nullptr;
}

} // namespace

JobRowDelegate::JobRowDelegate(Look look, QObject* parent) : QStyledItemDelegate(parent), look_(look) {}

QFont JobRowDelegate::noteFont(const QFont& font, const Look& look) {
    QFont scaled = font;
    // `pointSizeF` is -1 for a font sized in pixels; such a font is kept unscaled.
    if (look.noteScale != 1.0 && scaled.pointSizeF() > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * look.noteScale);
    return scaled;
}

// Goes down the row with `bottom` as the first free line under the last part. `QRect::bottom()` is
// the last line inside a rectangle, hence the + 1 after each part.
JobRowDelegate::Layout JobRowDelegate::layOut(const JobRow& row, const Look& look, const QFont& font,
                                              const QStyle& style, int width, int editorHeight) {
    const QFontMetrics metrics(font);
    const QFontMetrics noteMetrics(noteFont(font, look));
    const int top = look.rowGap / 2;
    const int left = look.padding + look.iconSize + look.iconGap;
    // With the default look and a width of 460, the text starts at 16 + 24 + 10 = 50 and gets 460
    // - 50 - 16 = 394. The minimum of 1 keeps the rectangles valid in a very narrow view.
    const int textWidth = std::max(1, width - left - look.padding);

    Layout layout;
    layout.icon = QRect(look.padding, top, look.iconSize, look.iconSize);
    layout.title = QRect(left, top, textWidth, metrics.height());
    int bottom = layout.title.bottom() + 1;
    if (row.progress) {
        layout.progress = QRect(left, bottom + look.lineGap, std::min(textWidth, look.progressWidth),
                                progressHeight(style, metrics));
        bottom = layout.progress.bottom() + 1;
    }
    // The row's `editor` text decides, not the widget: until the widget is set, the part has
    // height 0 but its gap is already taken.
    if (!row.editor.isEmpty()) {
        layout.editor = QRect(left, bottom + look.lineGap, textWidth, std::max(0, editorHeight));
        bottom = layout.editor.bottom() + 1;
    }
    for (std::size_t i = 0; i < row.notes.size(); ++i) {
        const JobRow::Note& note = row.notes[i];
        const int y = bottom + (i == 0 ? look.lineGap : look.noteGap);
        int x = left;
        QRect symbol;
        if (!note.symbol.isEmpty()) {
            symbol = QRect(x, y + std::max(0, (noteMetrics.height() - symbolSize) / 2), symbolSize, symbolSize);
            x += symbolSize + symbolGap;
        }
        const int noteWidth = std::max(1, left + textWidth - x);
        int height = noteMetrics.height();
        if (note.wraps) {
            // The rectangle is tall enough that only its width shapes the wrapping.
            height = noteMetrics.boundingRect(QRect(0, 0, noteWidth, 1 << 20), Qt::TextWordWrap, note.text).height();
            // A limit of 3 lines with a line spacing of 15 caps the note at 47.
            if (look.noteLines > 0)
                height = std::min(height, look.noteLines * noteMetrics.lineSpacing() + 2);
            // An empty wrapping note still takes one line.
            height = std::max(height, noteMetrics.height());
        }
        // Pushed even when empty, so that index `i` means the same note in both lists.
        layout.noteSymbols.push_back(symbol);
        layout.notes.emplace_back(x, y, noteWidth, height);
        bottom = y + height;
    }
    // The icon may reach lower than the text: with a gap of 10, an icon of 24 ends at 29 and a
    // lone title of 17 at 22, so the height is 29 + 10 - 5 = 34. Subtracting `top` gives an odd
    // gap's spare pixel to the lower side.
    layout.height = std::max(layout.icon.bottom() + 1, bottom) + look.rowGap - top;
    return layout;
}

JobRowDelegate::Layout JobRowDelegate::layOut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const JobRow* row = rowOf(index);
    if (!row)
        return {};
    int editorHeight = 0;
    // The held widget's own size hint sets its room, so a widget that grows needs the rows laid
    // out again.
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        if (const QWidget* editor = view->indexWidget(index))
            editorHeight = editor->sizeHint().height();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    return layOut(*row, look_, option.font, *style, rowWidth(option), editorHeight);
}

void JobRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const JobRow* row = rowOf(index);
    if (!row)
        return;
    const Layout layout = layOut(option, index);
    // The layout counts from the row's corner; each part is moved by this before it is drawn.
    const QPoint origin = option.rect.topLeft();
    const QPalette& palette = option.palette;
    painter->save();

    const auto icon = index.data(Qt::DecorationRole).value<QIcon>();
    icon.paint(painter, layout.icon.translated(origin));

    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::WindowText));
    const QRect title = layout.title.translated(origin);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(option.font).elidedText(row->title, Qt::ElideMiddle, title.width()));

    if (row->progress) {
        QStyleOptionProgressBar bar;
        // `initFrom` fills in the rectangle, state and palette of the whole list, so the row's own
        // values have to be set after it.
        if (option.widget)
            bar.initFrom(option.widget);
        bar.rect = layout.progress.translated(origin);
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = palette;
        bar.minimum = 0;
        bar.maximum = JobQueueModel::progressSteps;
        // The model already gives whole steps from 0 to `progressSteps`, the range set above.
        bar.progress = index.data(JobQueueModel::progressRole).toInt();
        bar.textVisible = false;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }

    // The same scaled font that `layOut` measured with; another one would not fit the rectangles.
    const QFont notes = noteFont(option.font, look_);
    const QFontMetrics noteMetrics(notes);
    painter->setFont(notes);
    for (std::size_t i = 0; i < row->notes.size(); ++i) {
        const JobRow::Note& note = row->notes[i];
        const QColor color = toneColor(note.tone, palette);
        if (!note.symbol.isEmpty())
            symbolIcon(note.symbol.toStdString(), color).paint(painter, layout.noteSymbols[i].translated(origin));
        const QRect rect = layout.notes[i].translated(origin);
        painter->setPen(color);
        // A wrapping note uses the height reserved for it, while a single line is cut in the
        // middle to fit the width.
        if (note.wraps)
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note.text);
        else
            painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop,
                              noteMetrics.elidedText(note.text, Qt::ElideMiddle, rect.width()));
    }
    painter->restore();
}

QSize JobRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(rowWidth(option), layOut(option, index).height);
}

void JobRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // Computed anew at each call, so the widget follows when a bar above it appears or goes.
    const Layout layout = layOut(option, index);
    editor->setGeometry(layout.editor.translated(option.rect.topLeft()));
}

} // namespace corvella
