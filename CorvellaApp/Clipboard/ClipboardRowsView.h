#pragma once

#include <QListView>

#include <utility>
#include <vector>

namespace corvella {

class ClipboardRowDelegate;

// The rows of the clipboard list, drawn by a `ClipboardRowDelegate`. Before each layout, and
// whenever the list is scrolled, the rows about to be shown get their text laid out at the list's
// width, so they come into view at their own height; the rows far from the view keep the height
// their delegate guesses until they are scrolled to.
class ClipboardRowsView : public QListView {
    Q_OBJECT

public:
    explicit ClipboardRowsView(QWidget* parent = nullptr);

    void setRowDelegate(ClipboardRowDelegate* delegate);

    // The first and last of rows stacked from the top, each `spacing` pixels clear of its
    // neighbours and of the top, that reach into the band of the list's content from `top` to
    // `bottom` (in pixels): the rows in view, known from the rows' heights also while the list
    // waits for its layout. (-1, -1) when no row does.
    static std::pair<int, int> rowsReaching(const std::vector<int>& heights, int spacing, int top,
                                            int bottom);

    void doItemsLayout() override;

private:
    // Lays out the text of the rows in view and of a few beyond; true when a row's height changed.
    bool measureRowsInView();

    ClipboardRowDelegate* delegate_ = nullptr;
    bool measuring_ = false;
};

} // namespace corvella
