#pragma once

#include "CorvellaCore/Clipboard/ClipboardItem.h"
#include "CorvellaCore/Domain/Date.h"
#include "Host/Subscription.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace corvella {

class ClipboardListModel;
class ClipboardRowDelegate;
class ClipboardRowsView;
class ClipboardStore;
class NativeSearchField;

// The searchable list of the clipboard history: a search field, the rows of the items that match
// (or a message in their place), and a footer that turns recording on and off, counts the items
// and clears the history after a confirmation. Return or keypad Enter chooses the selected row
// (Alt for plain text), the arrows move the selection, while the list's window has the keyboard,
// also while typing into the search field; a click chooses the row clicked. Every action is one
// call of the store. The rows are a `ClipboardListModel` drawn by a `ClipboardRowDelegate`.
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

    const QString& query() const;
    void setQuery(const QString& query);
    int selected() const { return selected_; }
    bool isConfirmingClear() const { return confirmingClear_; }
    // The items that match the query, in the store's order.
    std::vector<ClipboardItem> filteredItems() const;
    // The rows shown.
    const ClipboardListModel& rows() const { return *model_; }
    // The context menu of a row; the caller owns it.
    QMenu* makeMenu(const ClipboardItem& item, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void render();
    void renderContent();
    void renderFooter();
    // Highlights the selected row; with `scroll`, also scrolls it into view when it is another
    // row than the one last scrolled to.
    void renderSelection(bool scroll = true);
    void setSelected(int selected);
    void showMessage(std::string_view symbol, const QString& title, const std::optional<std::string>& detail);
    bool handleKey(QKeyEvent* key);
    void choose(const ClipboardItem& item, bool plainText);
    // The item of a shown row, as the store holds it now; absent outside the rows.
    std::optional<ClipboardItem> shownItem(int index) const;
    bool recordingOn() const;

    ClipboardStore& store_;
    std::function<void()> close_;
    int selected_ = 0;
    bool confirmingClear_ = false;
    bool keysInstalled_ = false;
    // The id of the row last scrolled into view.
    std::optional<std::int64_t> scrolledTo_;
    host::Subscription settingsObservation_;

    ClipboardListModel* model_;
    ClipboardRowDelegate* delegate_;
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
