#include "CorvellaApp/Clipboard/ClipboardRowsView.h"

#include "CorvellaApp/Clipboard/ClipboardRowDelegate.h"

#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>
#include <optional>

namespace corvella {

namespace {

// Rows beyond the view whose text is laid out too, for the next step of scrolling.
constexpr int rowsBeyond = 3;

// A scroll bar that is drawn again only when what it shows changed. A recorded copy adds a row at
// the top and drops the oldest one, which changes the range by the difference of their heights,
// most often without moving the handle by a pixel; drawing the bar then costs the frame two fills
// of its whole height that Qt's raster engine hands to its thread pool and waits for.
class SteadyScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        if (change != SliderOrientationChange && shown_ && *shown_ == look())
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override {
        shown_ = look();
        QScrollBar::paintEvent(event);
    }

private:
    // What a drawing shows: where the handle is, and which ends it touches (their arrows are
    // drawn off there).
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }

    std::optional<Look> shown_;
};

} // namespace

ClipboardRowsView::ClipboardRowsView(QWidget* parent) : QListView(parent) {
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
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
