#include "CorvellaApp/Clipboard/ClipboardRowsView.h"

#include "CorvellaApp/Clipboard/ClipboardRowDelegate.h"

#include <QScrollBar>

#include <algorithm>

namespace corvella {

namespace {

// Rows beyond the view whose text is laid out too, for the next step of scrolling.
constexpr int rowsBeyond = 3;

} // namespace

ClipboardRowsView::ClipboardRowsView(QWidget* parent) : QListView(parent) {
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!measuring_ && measureRowsInView()) {
            // Laid out at once, so the rows are drawn at their own heights.
            scheduleDelayedItemsLayout();
            executeDelayedItemsLayout();
        }
    });
}

void ClipboardRowsView::setRowDelegate(ClipboardRowDelegate* delegate) {
    delegate_ = delegate;
    setItemDelegate(delegate);
}

std::pair<int, int> ClipboardRowsView::rowsReaching(const std::vector<int>& heights, int spacing, int top,
                                                    int bottom) {
    int y = 0;
    int first = -1;
    for (int index = 0; index < static_cast<int>(heights.size()); ++index) {
        const int next = y + heights[static_cast<std::size_t>(index)] + 2 * spacing;
        if (first < 0 && next > top)
            first = index;
        if (first >= 0 && next > bottom)
            return {first, index};
        y = next;
    }
    if (first < 0)
        return {-1, -1};
    return {first, static_cast<int>(heights.size()) - 1};
}

void ClipboardRowsView::doItemsLayout() {
    if (!measuring_)
        measureRowsInView();
    QListView::doItemsLayout();
}

bool ClipboardRowsView::measureRowsInView() {
    if (!delegate_ || !model() || !isVisible())
        return false;
    const int count = model()->rowCount(rootIndex());
    if (count == 0)
        return false;
    measuring_ = true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height() - 1;
    bool changed = false;
    // Measuring the rows in view can change their heights and so which rows are in view: a few
    // rounds settle it.
    for (int round = 0; round < 3; ++round) {
        std::vector<int> heights;
        heights.reserve(static_cast<std::size_t>(count));
        int y = 0;
        // The heights up to the end of the band are enough to find its rows.
        for (int row = 0; row < count && y <= bottom; ++row) {
            heights.push_back(
                delegate_->sizeHint(option, model()->index(row, modelColumn(), rootIndex())).height());
            y += heights.back() + 2 * spacing();
        }
        const auto [first, last] = rowsReaching(heights, spacing(), top, bottom);
        if (first < 0)
            break;
        bool measured = false;
        for (int row = first; row <= std::min(last + rowsBeyond, count - 1); ++row)
            measured =
                delegate_->measure(option, model()->index(row, modelColumn(), rootIndex())) || measured;
        changed = changed || measured;
        if (!measured)
            break;
    }
    measuring_ = false;
    return changed;
}

} // namespace corvella
