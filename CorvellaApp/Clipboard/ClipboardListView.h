#pragma once

#include "CorvellaApp/Clipboard/ClipboardRow.h"
#include "CorvellaCore/Clipboard/ClipboardItem.h"
#include "CorvellaCore/Domain/Date.h"
#include "Host/Subscription.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStyle>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace corvella {

class ClipboardRowsView;
class ClipboardStore;
class NativeSearchField;

// The searchable list of the clipboard history: a search field, the rows of the items that match
// (or a message in their place), and a footer that turns recording on and off, counts the items
// and clears the history after a confirmation. Return or keypad Enter chooses the selected row
// (Alt for plain text), the arrows move the selection, while the list's window has the keyboard,
// also while typing into the search field. Every action is one call of the store.
class ClipboardListView : public QWidget {
    Q_OBJECT

public:
    // What stands where the rows go.
    enum class Content { failure, empty, noMatches, rows };

    ClipboardListView(ClipboardStore& store, std::function<void()> close, QWidget* parent = nullptr);
    ~ClipboardListView() override;

    // The first rule that applies: a key failure, an empty history, a query without matches, rows.
    static Content contentFor(bool hasFailure, bool historyEmpty, bool filteredEmpty);
    // The title of the message for an empty history.
    static QString emptyTitle(bool recordingOn);
    // "now", "5 minutes ago", "yesterday", "3 weeks ago"...
    static QString relativeTime(Date then, Date now);
    // The first and last of rows stacked from the top, each `spacing` pixels clear of its
    // neighbours and of the top, that reach into the band of the list's content from `top` to
    // `bottom` (in pixels): the rows in view, known from the rows' heights also while the list
    // waits for its layout. (-1, -1) when no row does.
    static std::pair<int, int> rowsReaching(const std::vector<int>& heights, int spacing, int top, int bottom);

    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    int selected() const { return selected_; }
    bool isConfirmingClear() const { return confirmingClear_; }
    // The items that match the query, in the store's order.
    std::vector<ClipboardItem> filteredItems() const;
    // The context menu of a row; the caller owns it.
    QMenu* makeMenu(const ClipboardItem& item, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void renderContent();
    void renderRows(const std::vector<std::size_t>& positions);
    void renderFooter();
    // Highlights the selected row; with `scroll`, also scrolls it into view when it is another
    // row than the one last scrolled to.
    void renderSelection(bool scroll = true);
    // Makes the widgets of the rows in view (and a few beyond) that have none yet: a long history
    // gets its rows' widgets only as they are scrolled to.
    void makeRowsInView();
    // Makes the widget of a shown row that has none; true when one was made.
    bool makeRowWidget(int index, const ClipboardItem& item);
    // Takes the widgets of the rows before `first` and after `last` away; they are made again
    // when they are scrolled to.
    void dropRowWidgetsOutside(int first, int last);
    // A theme icon drawn at a size, drawn once for the list; a null picture for an icon the theme
    // does not have and no fallback.
    QPixmap iconPicture(const QString& name, int size, std::optional<QStyle::StandardPixmap> fallback);
    void setSelected(int selected);
    void showMessage(const QString& iconName, const QString& title, const std::optional<std::string>& detail);
    ClipboardRow* makeRow(const ClipboardItem& item);
    bool handleKey(QKeyEvent* key);
    void choose(const ClipboardItem& item, bool plainText);
    // The item of a shown row, as the store holds it now; absent outside the rows.
    std::optional<ClipboardItem> shownItem(int index) const;
    bool recordingOn() const;

    ClipboardStore& store_;
    std::function<void()> close_;
    QString query_;
    int selected_ = 0;
    bool confirmingClear_ = false;
    bool keysInstalled_ = false;
    // What each shown row was made from: a row whose item changed in any of these is made anew,
    // every other row stays as it is when the list changes.
    struct ShownRow {
        std::int64_t id = 0;
        double lastUsed = 0;
        // The length of the source application's id, plus one (0 for none): a row's source changes
        // only with a new copy, which gives it a new time too, so the length is enough to tell,
        // and it is read without reaching into each item's text.
        std::size_t sourceApp = 0;
        bool isPinned = false;
        bool operator==(const ShownRow&) const = default;
    };
    std::vector<ShownRow> shownRows_;
    // Beside each shown row: the height its row takes (that of its widget once made, kept when
    // the widget is taken away again) and whether its widget is made.
    std::vector<int> rowHeights_;
    std::vector<bool> rowMade_;
    QHash<QString, QPixmap> iconPictures_;
    QPointer<ClipboardRow> highlighted_;
    // The id of the row last scrolled into view.
    std::optional<std::int64_t> scrolledTo_;
    // The height a row without its widget takes: that of the first row's widget, made to learn it.
    int rowHeightGuess_ = 0;
    // While the rows are being taken out and put in, they do not match `shownRows_` yet.
    bool changingRows_ = false;
    host::Subscription settingsObservation_;

    NativeSearchField* search_;
    QStackedWidget* content_;
    QLabel* messageIcon_;
    QLabel* messageTitle_;
    QLabel* messageDetail_;
    ClipboardRowsView* rows_;
    QStackedWidget* footer_;
    QCheckBox* recordToggle_;
    QLabel* count_;
    QToolButton* clearButton_;
    QLabel* confirmText_;
    QToolButton* cancelButton_;
    QToolButton* deleteAllButton_;
};

} // namespace corvella
