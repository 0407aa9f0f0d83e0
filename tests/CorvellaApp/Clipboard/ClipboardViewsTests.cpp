/*
 * Tests the clipboard history list from its pure rules up to the panel that holds it. The plain
 * tests call static functions or drive a rows view, a model or a delegate directly, comparing
 * results with fixed tables, Qt's own layout or a reference image. The fixture tests build a real
 * list over a store with simulated keychain, pasteboard, clock and window server, send keys and
 * clicks to its widgets, then read back labels, store items and pasteboard writes. Work put on the
 * simulated main queue takes effect only once a test runs that queue, so effects such as the paste
 * keystroke are checked on both sides of that step.
 */
#include "CorvellaApp/Clipboard/ClipboardListModel.h"
#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/Clipboard/ClipboardPanelController.h"
#include "CorvellaApp/Widgets/DesktopClickCatcher.h"
#include "CorvellaApp/Clipboard/ClipboardRowDelegate.h"
#include "CorvellaApp/Clipboard/ClipboardRowsView.h"
#include "CorvellaApp/Widgets/MenuBarPanel.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/Clipboard/ClipboardHistory.h"
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/ScopedInterfaceLanguage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include <limits>
#include <numeric>

using namespace corvella;
using Content = ClipboardListView::Content;

// The flags are tried in a fixed order: failure, then an empty history, then an empty filter
// result. An empty history also makes the filtered list empty, so {false, true, true} must say
// "empty" and not "noMatches".
TEST(ClipboardListViewRulesTest, TheFirstMessageThatAppliesStandsInPlaceOfTheRows) {
    struct Case {
        bool failure, historyEmpty, filteredEmpty;
        Content expected;
    };
    const Case cases[] = {
        {true, false, false, Content::failure}, {true, true, true, Content::failure},
        {false, true, true, Content::empty},    {false, false, true, Content::noMatches},
        {false, false, false, Content::rows},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardListView::contentFor(c.failure, c.historyEmpty, c.filteredEmpty), c.expected);
    EXPECT_EQ(ClipboardListView::emptyTitle(true), "Copy something and it shows up here.");
    EXPECT_EQ(ClipboardListView::emptyTitle(false), "Recording is off.");
}

TEST(ClipboardListViewRulesTest, RelativeTimesInWords) {
    // A fixed now makes each age exact. The table holds both sides of the first limit: 59 seconds
    // is still "now", 60 is "1 minute ago". Larger units are cut down to whole ones: 65 days give
    // 2 months and 800 days give 2 years. The age of -30 is a date 30 seconds ahead of now, which
    // also reads "now".
    const Date now{1'000'000'000};
    const std::pair<double, const char*> cases[] = {
        {0, "now"},
        {59, "now"},
        {60, "1 minute ago"},
        {300, "5 minutes ago"},
        {3600, "1 hour ago"},
        {7200 * 3, "6 hours ago"},
        {86400, "yesterday"},
        {86400 * 3, "3 days ago"},
        {86400 * 7, "last week"},
        {86400 * 21, "3 weeks ago"},
        {86400 * 65, "2 months ago"},
        {86400 * 800, "2 years ago"},
        {-30, "now"},
    };
    for (const auto& [age, text] : cases)
        EXPECT_EQ(ClipboardListView::relativeTime(now.addingSeconds(-age), now), QString::fromUtf8(text))
            << age;
}

// The rows in view, told from the rows' heights alone, are the rows Qt's list lays out there: a
// list with the spacing of the clipboard's and rows of uneven heights, scrolled to several places.
TEST(ClipboardListViewRulesTest, TheRowsInViewFollowFromTheRowsHeightsAsTheListLaysThemOut) {
    // The heights add up to 1080. With a spacing of 1 above and below each of the 20 rows the
    // content is 1120 pixels high. Row 0 takes 47 + 2 = 49 pixels, 0 to 48, so scrolling to 48
    // still shows its last pixel and scrolling to 49 starts at row 1. That is why the values 47 to
    // 50 are tried below.
    const std::vector<int> heights{47, 64, 30, 64, 47, 47, 90, 64, 33, 47, 64, 64, 47, 30, 30, 64, 47, 64, 47, 90};
    QListWidget list;
    list.setSpacing(1);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (const int height : heights) {
        auto* row = new QListWidgetItem(&list);
        row->setSizeHint(QSize(0, height));
    }
    list.resize(300, 200);
    list.show();
    // The list lays out its items and sets the scroll bar's range while events are handled, so
    // neither can be relied on before this.
    QApplication::processEvents();
    QScrollBar* scrollBar = list.verticalScrollBar();
    // setValue() clamps to the range, so a shorter list would quietly turn the fixed positions up
    // to 333 into the same last one.
    ASSERT_GT(scrollBar->maximum(), 400);
    for (const int value : {0, 1, 47, 48, 49, 50, 333, scrollBar->maximum() / 2, scrollBar->maximum()}) {
        scrollBar->setValue(value);
        const int viewHeight = list.viewport()->height();
        // The expected pair comes from asking Qt for the place of every row. -1 stands for no row,
        // as in the result of rowsReaching().
        int first = -1, last = -1;
        for (int row = 0; row < list.count(); ++row) {
            const QRect place = list.visualItemRect(list.item(row));
            // A row with its spacing around it, in the list's content.
            const int top = place.top() - list.spacing(), bottom = place.bottom() + list.spacing();
            // QRect::bottom() is the last pixel inside the rectangle, so both comparisons include
            // their ends: a row showing a single pixel at either edge counts as in view.
            if (bottom >= 0 && top <= viewHeight - 1) {
                if (first < 0)
                    first = row;
                last = row;
            }
        }
        // The last two arguments are the first and last content pixel in view, both included. A
        // viewport 200 high scrolled to 50 would ask for 50 to 249.
        EXPECT_EQ(ClipboardRowsView::rowsReaching(heights, list.spacing(), scrollBar->value(),
                                                  scrollBar->value() + viewHeight - 1),
                  std::make_pair(first, last))
            << "scrolled to " << value;
    }
    // 1080 + 2 * 20 = 1120, so the content's pixels run from 0 to 1119 and a range starting at
    // 1120 lies wholly below the last row.
    const int total = std::accumulate(heights.begin(), heights.end(), 0) + 2 * static_cast<int>(heights.size());
    EXPECT_EQ(ClipboardRowsView::rowsReaching(heights, 1, total, total + 100), std::make_pair(-1, -1));
    // Pixel 1119 is the spacing under the last row, which still belongs to that row, so the answer
    // is row 19 alone although the range runs on far past the end.
    EXPECT_EQ(ClipboardRowsView::rowsReaching(heights, 1, total - 1, total + 100),
              std::make_pair(static_cast<int>(heights.size()) - 1, static_cast<int>(heights.size()) - 1));
    EXPECT_EQ(ClipboardRowsView::rowsReaching({}, 1, 0, 100), std::make_pair(-1, -1));
}

// A recorded copy changes the list's height by a few pixels; the scroll bar is drawn again only
// when its handle moves or it reaches or leaves an end, not at every change of its range.
TEST(ClipboardListViewRulesTest, TheScrollBarIsDrawnAgainOnlyWhenItsLookChanges) {
    QStandardItemModel model;
    for (int row = 0; row < 2000; ++row)
        model.appendRow(new QStandardItem(QString::number(row)));
    ClipboardRowsView rows;
    rows.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    rows.setModel(&model);
    rows.resize(200, 300);
    rows.show();
    QApplication::processEvents();
    QScrollBar* scrollBar = rows.verticalScrollBar();
    // The range has to be long for the first two changes below: 3 steps in more than 10,000 are
    // far less than a pixel on a bar about 300 pixels high.
    ASSERT_GT(scrollBar->maximum(), 10'000);
    // Counts the paint events on their way to the scroll bar. It returns false so that the bar
    // still gets each event and paints as usual.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } count;
    scrollBar->installEventFilter(&count);
    // A widget's update() only asks for a later paint, so the events have to be processed before
    // the count is read. The count starts at zero each time, but the scroll bar keeps the state
    // left by the change before, which makes the order of the checks below matter.
    const auto paintsAfter = [&](const std::function<void()>& change) {
        count.paints = 0;
        change();
        QApplication::processEvents();
        return count.paints;
    };
    // The value stays 0 through the first two changes, so the handle stays at the start of its
    // groove and only its length could differ.
    const int maximum = scrollBar->maximum();
    EXPECT_EQ(paintsAfter([&] { scrollBar->setRange(0, maximum + 3); }), 0) << "the handle did not move";
    EXPECT_EQ(paintsAfter([&] { scrollBar->setRange(0, maximum - 3); }), 0) << "the handle did not move";
    // A maximum equal to the page step makes the handle about half as long as its groove, since
    // its length follows pageStep / (range + pageStep). This also leaves a short range in which
    // the next two changes move the handle visibly.
    EXPECT_GT(paintsAfter([&] { scrollBar->setRange(0, scrollBar->pageStep()); }), 0) << "a longer handle";
    EXPECT_GT(paintsAfter([&] { scrollBar->setValue(scrollBar->maximum() / 2); }), 0) << "scrolled";
    EXPECT_GT(paintsAfter([&] { scrollBar->setValue(scrollBar->maximum()); }), 0) << "at the end";
    EXPECT_GT(paintsAfter([&] { scrollBar->setRange(0, 0); }), 0) << "nothing to scroll";
}

// The selected row's background is drawn in parts (smoothed ends, a plain middle in bands) and
// must look exactly like the one smoothed rounded rectangle it stands for, at every height.
TEST(ClipboardListViewRulesTest, TheSelectedRowsBackgroundIsTheRoundedRectangleItStandsFor) {
    // The heights run from rows with little or no room between the rounded ends up to tall ones,
    // with neighbouring pairs (12 and 13, 76 and 77) so that a split that is off by one pixel
    // shows up.
    for (const int height : {8, 12, 13, 40, 64, 76, 77, 200, 333}) {
        SCOPED_TRACE(height);
        // The row stands away from the origin, so a part drawn at the image's corner instead of
        // the row's would be noticed. The tallest row ends at 9 + 333 = 342, inside the image of
        // 400.
        const QRect row(7, 9, 380, height);
        QImage expected(400, 400, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        QImage drawn = expected;
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The colour is see-through, with an alpha of 51 out of 255, one fifth. Parts that
            // overlapped would come out darker and a gap would stay white, so the comparison also
            // checks that the parts meet exactly.
            painter.setBrush(QColor(10, 132, 255, 51));
            painter.drawRoundedRect(QRectF(row), ClipboardRowDelegate::cornerRadius,
                                    ClipboardRowDelegate::cornerRadius);
        }
        {
            QPainter painter(&drawn);
            ClipboardRowDelegate::paintSelection(&painter, row);
        }
        EXPECT_EQ(drawn, expected);
    }
}

namespace {

// Holds a list inside a shown window, over the store of the base fixture. The list is made by
// makeList() and not during set-up, so that a test can first arrange a keychain failure or the
// language the list starts with.
class ClipboardListViewTest : public test::ClipboardStoreFixture {
protected:
    QWidget window;
    QLineEdit* elsewhere = nullptr;
    ClipboardListView* list = nullptr;
    // Counts the calls of the list's close callback. The tests below expect one for each row
    // chosen.
    int closes = 0;

    // The store must be open before the list is made, because the list takes a reference to it.
    // The window owns the list and is made active because the list acts on keys only in its own
    // window.
    void makeList() {
        openStore();
        list = new ClipboardListView(
            *store, [this] { ++closes; }, &window);
        window.resize(380, 460);
        window.show();
        corvella::test::setActiveWindow(&window);
    }
    // Finds a widget by type and object name together. The result is null when no child has both,
    // and the helpers use it directly, so an object renamed in the view has to be renamed here as
    // well.
    template <class T> T* child(const char* name) const {
        return list->findChild<T*>(QString::fromLatin1(name));
    }
    QString message() const { return child<QLabel>("clipboardMessageTitle")->text(); }
    // Page 1 of the stack holds the rows; the messages stand on another page.
    bool showsRows() const { return child<QStackedWidget>("clipboardContent")->currentIndex() == 1; }
    QLineEdit* search() const { return child<QLineEdit>("clipboardSearchField"); }
    // Keys go to the search field, arrows and Return included: the user can type, move the
    // selection and choose without leaving it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(search(), key, modifiers);
    }
    // The caller owns the menu that makeMenu() returns. Separators appear as a dash so that an
    // entry's place in the result is also its index in the menu's actions().
    std::vector<QString> menuTexts(const ClipboardItem& item) {
        std::unique_ptr<QMenu> menu(list->makeMenu(item, nullptr));
        std::vector<QString> texts;
        for (QAction* action : menu->actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }
};

} // namespace

TEST_F(ClipboardListViewTest, MessagesFollowTheHistoryTheSearchAndTheRecordToggle) {
    // The translator the program installs at start, whose English has the plural forms.
    test::ScopedInterfaceLanguage::use("en");
    makeList();
    EXPECT_EQ(message(), "Copy something and it shows up here.");
    // The click has to change both the setting and the message at once; no refresh comes between
    // the two checks.
    child<QCheckBox>("clipboardRecordToggle")->click();
    EXPECT_FALSE(settings.clipboardEnabled);
    EXPECT_EQ(message(), "Recording is off.");

    addText("alpha");
    store->refresh();
    EXPECT_EQ(child<QLabel>("clipboardItemCount")->text(), "1 item") << "the count is written in the plural it needs";
    addText("beta", 10);
    store->refresh();
    EXPECT_TRUE(showsRows());
    EXPECT_EQ(child<QAbstractItemView>("clipboardRows")->model()->rowCount(), 2);
    // Neither "alpha" nor "beta" contains "zzz". The rows give way to the message while the count
    // below still says 2, because it counts the whole history and not the filtered part.
    QTest::keyClicks(search(), "zzz");
    EXPECT_FALSE(showsRows());
    EXPECT_EQ(message(), "No matches.");
    EXPECT_EQ(child<QLabel>("clipboardItemCount")->text(), "2 items");
}

TEST_F(ClipboardListViewTest, AnOpenListTakesUpTheLanguageChosenNow) {
    test::ScopedInterfaceLanguage language;
    makeList();
    child<QToolButton>("clipboardClearButton")->click();
    test::ScopedInterfaceLanguage::use("vi");
    // The widgets were built under the earlier language, so these texts are right only if the open
    // list writes its labels again when the language changes.
    EXPECT_EQ(search()->placeholderText(), QStringLiteral("Tìm kiếm"));
    EXPECT_EQ(child<QCheckBox>("clipboardRecordToggle")->text(), QStringLiteral("Ghi lại nội dung sao chép"));
    EXPECT_EQ(child<QToolButton>("clipboardClearButton")->toolTip(), QStringLiteral("Xoá lịch sử…"));
    EXPECT_EQ(child<QToolButton>("clipboardClearConfirm")->text(), QStringLiteral("Xoá tất cả"));
    EXPECT_EQ(message(), QStringLiteral("Hãy sao chép thứ gì đó, nó sẽ hiện ở đây.")) << "drawn again too";
    delete list;
    test::ScopedInterfaceLanguage::use("en"); // a list that is gone hears nothing
}

TEST_F(ClipboardListViewTest, AKeyFailureReplacesTheRowsWithItsText) {
    // The failure is set before the list is made, so the message has to be there from the start,
    // without a refresh.
    simulated.keychain.failCopy(host::KeychainStatus::authFailed);
    makeList();
    EXPECT_EQ(message(), "The clipboard history can't open its key in the keyring.");
    // The detail line is the store's own failure text, passed on unchanged; the title is the
    // list's.
    EXPECT_EQ(child<QLabel>("clipboardMessageDetail")->text().toStdString(), *store->failure());
}

TEST_F(ClipboardListViewTest, OnKdeAKeyFailureNamesKdeWallet) {
    // The kind of keyring decides the wording, so it too is set before the store opens. The detail
    // is searched for a part of its text only, as indexOf() gives -1 when that part is absent.
    simulated.keychain.setKind(host::KeyringKind::kdeWallet);
    simulated.keychain.failCopy(host::KeychainStatus::interactionNotAllowed);
    makeList();
    EXPECT_EQ(message(), "The clipboard history can't open its key in KDE Wallet.");
    EXPECT_NE(child<QLabel>("clipboardMessageDetail")->text().indexOf(QStringLiteral("Open the wallet")), -1)
        << child<QLabel>("clipboardMessageDetail")->text().toStdString();
}

TEST_F(ClipboardListViewTest, ArrowsMoveTheSelectionWithinTheFilteredList) {
    makeList();
    key(Qt::Key_Down);
    EXPECT_EQ(list->selected(), 0) << "Down in an empty list stays at 0";
    addText("one");
    addText("two", 10);
    addText("three", 20);
    store->refresh();
    struct Step {
        Qt::Key key;
        int selected;
    };
    // With three rows the selection runs from 0 to 2. It stops at both ends and does not wrap: the
    // first Up stays at 0, the third Down stays at 2, and the last Up stays at 0 again.
    const Step steps[] = {{Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
                          {Qt::Key_Up, 1}, {Qt::Key_Up, 0},   {Qt::Key_Up, 0}};
    for (const Step& step : steps) {
        key(step.key);
        EXPECT_EQ(list->selected(), step.selected);
    }
    // Moves the selection off row 0 first; otherwise the reset caused by typing could not be told
    // from a selection that had not moved.
    key(Qt::Key_Down);
    QTest::keyClicks(search(), "t");
    EXPECT_EQ(list->selected(), 0) << "typing starts again at the first row";
    // "two" and "three" contain a "t", "one" does not.
    EXPECT_EQ(list->filteredItems().size(), 2u);
}

// Walks one selection through three ways of choosing. Alt with Return writes the plain text alone,
// the keypad's Enter (a key code of its own, sent with the keypad modifier) chooses as Return
// does, and a click chooses the row under it. Each choice reorders the rows, so the later steps
// depend on the earlier ones.
TEST_F(ClipboardListViewTest, ReturnEnterAndClicksChooseTheSelectedRow) {
    makeList();
    settings.clipboardPasteDirectly = false;
    // Has two forms, text and HTML, so that a plain paste and a full one write different numbers
    // of entries. It is dated five seconds back to stand below "plain".
    repository().add(ClipboardContent{.text = "rich", .html = ClipboardBytes{'<', 'b', '>'}},
                     ClipboardPreview("rich"), std::nullopt, simulated.clock.now().addingSeconds(-5));
    addText("plain");
    store->refresh();
    ASSERT_EQ(previews(), (std::vector<std::string>{"plain", "rich"}));

    // Time moves on so that the row chosen next is used later than both rows were recorded, which
    // is what brings it to the top.
    simulated.clock.advance(1);
    key(Qt::Key_Down);
    key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(simulated.pasteboard.contents().size(), 2u)
        << "Alt pastes plain text: the string and the marker";
    EXPECT_EQ(simulated.pasteboard.contents()[0].bytes, (std::vector<std::uint8_t>{'r', 'i', 'c', 'h'}));
    EXPECT_EQ(closes, 1);

    // The chosen row moved to the top; the selection stays at position 1, now "plain".
    QTest::keyClick(search(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(simulated.pasteboard.contents()[0].bytes, (std::vector<std::uint8_t>{'p', 'l', 'a', 'i', 'n'}));
    EXPECT_EQ(closes, 2);

    auto* rows = child<QAbstractItemView>("clipboardRows");
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view around it. Row 1 is "rich" again, since choosing "plain" put that one on top.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(rows->model()->index(1, 0)).center());
    // The string, the HTML and the marker make three.
    EXPECT_EQ(simulated.pasteboard.contents().size(), 3u) << "a click pastes every form";
    EXPECT_EQ(closes, 3);
}

TEST_F(ClipboardListViewTest, ReturnOutsideTheListAndKeysOfAnotherWindowPassOn) {
    makeList();
    addText("one");
    addText("two", 10);
    store->refresh();
    key(Qt::Key_Down);
    // Two rows with row 1 selected become one row, while the selection still says 1. Return must
    // then choose nothing.
    store->deleteItem(store->items()[0]);
    key(Qt::Key_Return);
    EXPECT_EQ(simulated.pasteboard.writeCount(), 0) << "the selection points past the shorter list";
    // Down brings the stale selection back into the list: the last row is now 0, so the result is
    // 0 and not 2.
    key(Qt::Key_Down);
    EXPECT_EQ(list->selected(), 0);

    // The list still exists and is shown, but the keys go to a field in another active window.
    // Neither the pasteboard nor the selection may change.
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    corvella::test::setActiveWindow(&other);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(simulated.pasteboard.writeCount(), 0);
    EXPECT_EQ(list->selected(), 0);
}

TEST_F(ClipboardListViewTest, TheContextMenuFitsTheKindAndActs) {
    makeList();
    addText("words");
    addPicture("4 \u00d7 3");
    addFiles("/tmp/a.txt");
    store->refresh();
    // Looks the item up again at each call and returns a copy, because pinning and deleting change
    // the store's items and an earlier copy would still show the old pin state.
    const auto byPreview = [this](const std::string& text) {
        for (const auto& item : store->items())
            if (item.preview.text == text)
                return item;
        ADD_FAILURE() << text;
        return ClipboardItem{};
    };
    // Only text offers "Paste as Plain Text". The extra entry shifts the ones after it, so index 4
    // is Pin in the full menu but Delete in the shorter one; the separator counts as an entry too.
    const std::vector<QString> full{"Paste", "Paste as Plain Text", "Copy", "—", "Pin", "Delete"};
    const std::vector<QString> other{"Paste", "Copy", "—", "Pin", "Delete"};
    EXPECT_EQ(menuTexts(byPreview("words")), full);
    EXPECT_EQ(menuTexts(byPreview("4 \u00d7 3")), other);
    EXPECT_EQ(menuTexts(byPreview("/tmp/a.txt")), other);

    {
        std::unique_ptr<QMenu> menu(list->makeMenu(byPreview("words"), nullptr));
        menu->actions()[4]->trigger(); // Pin
    }
    EXPECT_TRUE(byPreview("words").isPinned);
    EXPECT_EQ(menuTexts(byPreview("words"))[4], "Unpin");
    {
        std::unique_ptr<QMenu> menu(list->makeMenu(byPreview("/tmp/a.txt"), nullptr));
        menu->actions()[4]->trigger(); // Delete
    }
    // Three items were added and the file was deleted; pinning the text removed nothing.
    EXPECT_EQ(store->items().size(), 2u);
}

TEST_F(ClipboardListViewTest, APictureWithoutThumbnailShowsTheTextSymbol) {
    makeList();
    addPicture("no thumbnail");
    store->refresh();
    ASSERT_EQ(list->rows().rowCount(), 1);
    EXPECT_EQ(list->rows().data(list->rows().index(0), ClipboardListModel::symbolRole).toString(),
              "text.alignleft");
}

// The pin mark is the "pin" symbol in orange, as the other marks of a row are symbols: a character
// would need a font that has it, and shows as an empty box without one.
namespace {

// A fixed width keeps line breaks the same in each use, and the state leaves out "selected" so
// that no selection background mixes into the drawn images.
QStyleOptionViewItem rowOption() {
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 60);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    return option;
}

// Builds a text item directly, with an id of the test's choosing, which a repository would not
// allow so freely.
ClipboardItem textRow(std::int64_t id, const std::string& text, double lastUsed) {
    return ClipboardItem{.id = id,
                         .kind = ClipboardKind::text,
                         .lastUsed = Date::fromSecondsSince1970(lastUsed),
                         .preview = ClipboardPreview(text)};
}

} // namespace

// The rows' heights are kept by their items' ids, whether the ids lie close together, below the
// others, or far apart at either end of their range: each row keeps its own height, and a row
// never measured is not taken for measured.
TEST(ClipboardRowDelegateTest, KeepsEachRowsHeightWhateverItsId) {
    // The delegate gets its wording of times from this function. A constant answer keeps heights
    // and pixels independent of the clock.
    ClipboardRowDelegate delegate([](Date) { return QStringLiteral("now"); });
    const std::string longText =
        "a text long enough to take two lines of the row at its width, and more words";
    // Starts at 7, then goes a little above it, below it and under zero, then to both far ends of
    // the range, and comes back to 11. The last id, 6, lies between ids that are measured but is
    // not measured itself.
    const std::int64_t ids[] = {7, 9, 8, 3, -2, 5'000'000'000'000, std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min() + 1, 11, 6};
    std::vector<ClipboardItem> items;
    double lastUsed = 100;
    // Each item is a second older than the one before, so newest first is also the order of the
    // ids. Odd rows get the long text, which lets the checks below tell the expected height from
    // the row number alone.
    for (std::size_t i = 0; i < std::size(ids); ++i)
        items.push_back(textRow(ids[i], i % 2 == 1 ? longText : "short", --lastUsed));
    const ClipboardHistory history(items);
    ClipboardListModel model(history);
    const QStyleOptionViewItem option = rowOption();
    const int unmeasured = model.rowCount() - 1; // id 6, inside the span of the others
    // measure() returns true when it had to work out a height and false when the height was
    // already kept; the second loop relies on the latter.
    for (int row = 0; row < unmeasured; ++row)
        EXPECT_TRUE(delegate.measure(option, model.index(row))) << "row " << row << " is new";
    EXPECT_FALSE(delegate.isMeasured(model.index(unmeasured)));
    // Rows 0 and 1 set the two reference heights. The loop then compares every other measured row
    // with them, so a height stored under the wrong id shows up as a short row with a tall height
    // or the reverse.
    const int oneLine = delegate.sizeHint(option, model.index(0)).height();
    const int twoLines = delegate.sizeHint(option, model.index(1)).height();
    EXPECT_GT(twoLines, oneLine);
    for (int row = 0; row < unmeasured; ++row) {
        EXPECT_TRUE(delegate.isMeasured(model.index(row))) << "row " << row;
        EXPECT_FALSE(delegate.measure(option, model.index(row))) << "row " << row << " was measured";
        EXPECT_EQ(delegate.sizeHint(option, model.index(row)).height(), row % 2 == 1 ? twoLines : oneLine)
            << "row " << row;
    }
}

// A row is drawn with its own text, also when its item's id was shown before with another text (a
// history cleared and begun again hands its ids out anew).
TEST(ClipboardRowDelegateTest, DrawsARowsOwnTextWhenItsIdComesBackWithAnother) {
    ClipboardRowDelegate delegate([](Date) { return QStringLiteral("now"); });
    const QStyleOptionViewItem option = rowOption();
    // Each call makes a new history and model whose only item has id 1, while the delegate stays
    // the same. Whatever it kept for id 1 from the last call is therefore still there when the
    // next text is drawn.
    const auto drawn = [&](const std::string& text) {
        const ClipboardHistory history({textRow(1, text, 100)});
        const ClipboardListModel model(history);
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0));
        painter.end();
        return image;
    };
    const QImage first = drawn("first text");
    // Drawing the same text twice must give the same pixels; only then does a difference in the
    // next check come from the text.
    EXPECT_EQ(drawn("first text"), first);
    EXPECT_NE(drawn("WWWW another text"), first);
}

TEST(ClipboardRowDelegateTest, APinnedRowShowsThePinSymbolBesideItsText) {
    ClipboardRowDelegate delegate([](Date) { return QStringLiteral("now"); });
    // A plain model with the roles set by hand is enough, since the delegate reads a row through
    // its roles. Row 0 is pinned and row 1 is not.
    QStandardItemModel model;
    for (const bool pinned : {true, false}) {
        auto* row = new QStandardItem(QStringLiteral("a pinned text"));
        row->setData(pinned, ClipboardListModel::pinnedRole);
        row->setData(QStringLiteral("text.alignleft"), ClipboardListModel::symbolRole);
        model.appendRow(row);
    }
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 360, 60);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    QPixmap expected =
        symbolIcon("pin").pixmap(ClipboardRowDelegate::pinIconSize, ClipboardRowDelegate::pinIconSize);
    ASSERT_FALSE(expected.isNull());
    {
        QPainter tint(&expected);
        // SourceIn replaces the symbol's colour with orange but keeps its alpha, so the shape and
        // its smoothed edges stay as they were.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(expected.rect(), QColor(QStringLiteral("orange")));
    }
    // The orange pixels of the top right corner of each row, where the mark stands.
    const auto orangeAtTheRight = [&](int rowIndex) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(rowIndex, 0));
        painter.end();
        int orange = 0;
        // The corner is 30 by 30 pixels, x from 330 to 359 in a row 360 wide. Only exact orange
        // counts: the smoothed edge pixels blend with the white behind them and fall out.
        for (int y = 0; y < 30; ++y)
            for (int x = 360 - 30; x < 360; ++x)
                orange += image.pixelColor(x, y) == QColor(QStringLiteral("orange"));
        return orange;
    };
    int expectedOrange = 0;
    const QImage mark = expected.toImage();
    // Counts just the fully opaque pixels, the ones that stay pure orange on white, so that both
    // counts follow the same rule.
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x)
            expectedOrange += mark.pixelColor(x, y).alpha() == 255;
    // Without this, a symbol that came out empty would match a row that draws no mark at all.
    ASSERT_GT(expectedOrange, 0);
    EXPECT_EQ(orangeAtTheRight(0), expectedOrange) << "the whole symbol, in solid orange";
    EXPECT_EQ(orangeAtTheRight(1), 0) << "no mark on an unpinned row";
}

TEST_F(ClipboardListViewTest, ClearingAsksFirstAndRemovesPinnedItemsToo) {
    makeList();
    auto* trash = child<QToolButton>("clipboardClearButton");
    EXPECT_FALSE(trash->isEnabled());
    addText("pinned");
    addText("loose", 10);
    store->refresh();
    // One of the two items is pinned, so an empty history at the end shows that clearing does not
    // spare pinned ones.
    store->togglePin(store->items()[1]);
    EXPECT_TRUE(trash->isEnabled());

    trash->click();
    EXPECT_TRUE(list->isConfirmingClear());
    EXPECT_EQ(child<QLabel>("clipboardClearConfirmText")->text(), "Delete all 2 items, pinned ones too?");
    child<QToolButton>("clipboardClearCancel")->click();
    EXPECT_FALSE(list->isConfirmingClear());
    EXPECT_EQ(store->items().size(), 2u);

    trash->click();
    child<QToolButton>("clipboardClearConfirm")->click();
    // Lets the work waiting on the simulated main queue finish before the outcome is checked.
    simulated.mainQueue.runUntilIdle();
    EXPECT_FALSE(list->isConfirmingClear());
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(child<QLabel>("clipboardItemCount")->text(), "0 items");
}

TEST(ClipboardPanelPlacementTest, KeepsThePanelInsideTheVisibleArea) {
    // The panel's rule in coordinates with y upwards, as the layout was designed, checked against
    // the placement on a screen with y downwards.
    const double screenHeight = 1000;
    struct Case {
        QPointF pointer; // y upwards
        QRectF visible;  // x, y of the bottom-left corner, width, height
    };
    // The panel is 380 by 460 and keeps 8 pixels from the edges, hence 388 and 468 below. For the
    // first case x is 700 - 24 = 676 and the bottom is 500 - 472 = 28, both within the limits. Its
    // top is then 1000 - (28 + 460) = 512 with y downwards, 12 below the pointer at 500.
    const Case cases[] = {
        {{700, 500}, {0, 0, 1440, 875}},    // centre
        {{1430, 500}, {0, 0, 1440, 875}},   // right edge
        {{700, 40}, {0, 70, 1440, 805}},    // above the Dock
        {{700, 990}, {0, 0, 1440, 975}},    // under the menu bar
        {{10, 10}, {0, 0, 1440, 875}},      // bottom-left corner
        {{150, 150}, {100, 100, 200, 200}}, // an area smaller than the panel
    };
    for (const Case& c : cases) {
        const double minX = c.visible.x(), minY = c.visible.y();
        const double maxX = minX + c.visible.width(), maxY = minY + c.visible.height();
        // The upper limit is applied last, so it wins when the area is too small for both. In the
        // last case the lower limit is 108 and the upper one 300 - 388 = -88, and x becomes -88.
        const double x = std::min(std::max(c.pointer.x() - 24, minX + 8), maxX - 388);
        const double y = std::min(std::max(c.pointer.y() - 472, minY + 8), maxY - 468);
        // Turning y around swaps the area's edges: its top is at screenHeight - maxY, while the
        // height stays the same.
        const QPointF topLeft = ClipboardPanelController::placement(
            QPointF(c.pointer.x(), screenHeight - c.pointer.y()),
            QRectF(minX, screenHeight - maxY, c.visible.width(), c.visible.height()));
        EXPECT_DOUBLE_EQ(topLeft.x(), x);
        EXPECT_DOUBLE_EQ(topLeft.y(), screenHeight - (y + 460)) << c.pointer.x() << "," << c.pointer.y();
    }
    EXPECT_EQ(ClipboardPanelController::placement({700, 300}, {0, 0, 1440, 900}), QPointF(676, 312));
}

TEST_F(ClipboardListViewTest, ThePanelOpensRefreshedHidesOnEscAndAfterAChoiceAndKeepsItsState) {
    openStore();
    ClipboardPanelController panels(*store, simulated.windowServer);
    // The panel is not made until it is first opened.
    EXPECT_FALSE(panels.panel());
    // Added without a refresh, so the item counted below can only have come in through open().
    addText("recorded while hidden");
    panels.open();
    ASSERT_TRUE(panels.panel());
    EXPECT_TRUE(panels.isVisible());
    EXPECT_EQ(panels.panel()->size(), QSize(380, 460));
    EXPECT_EQ(store->items().size(), 1u) << "opening refreshes the history";

    auto* field = panels.listView()->findChild<QLineEdit*>(QStringLiteral("clipboardSearchField"));
    QTest::keyClicks(field, "rec");
    QTest::keyClick(panels.panel(), Qt::Key_Escape);
    EXPECT_FALSE(panels.isVisible());
    panels.toggle();
    EXPECT_TRUE(panels.isVisible());
    EXPECT_EQ(panels.listView()->query(), "rec") << "the list keeps its search";

    // Return chooses a row only while the list's own window is active, so the panel is activated
    // after being shown again.
    corvella::test::setActiveWindow(panels.panel());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(panels.isVisible()) << "a choice hides the panel before the paste keystroke";
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
    // The paste keystroke waits on the main queue; moving the simulated time on by 0.2 seconds is
    // enough for it to be sent.
    simulated.mainQueue.advance(0.2);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 1);

    panels.toggle();
    panels.toggle();
    EXPECT_FALSE(panels.isVisible());
}

// A click on the empty desktop gives no window the keyboard, so the panel would stay open: as the
// menu bar panel, it is caught below every window where see-through windows are drawn, and closes
// the panel, giving the keyboard back. Without see-through windows no catcher is made.
TEST_F(ClipboardListViewTest, AClickOnTheEmptyDesktopClosesThePanel) {
    openStore();
    ClipboardPanelController panels(*store, simulated.windowServer);
    simulated.windowServer.seeThrough = false;
    panels.open();
    EXPECT_EQ(panels.desktopClickCatcher(), nullptr);
    panels.hide();

    simulated.windowServer.seeThrough = true;
    auto& keyboard = simulated.keyboardEvents;
    // Runs twice so that the catcher has to work again after it has been hidden once.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        // Set before open(), because that is when the window holding the keyboard is remembered.
        keyboard.focused = 42;
        panels.open();
        QWidget* catcher = panels.desktopClickCatcher();
        ASSERT_NE(catcher, nullptr);
        EXPECT_TRUE(catcher->isVisible());
        EXPECT_TRUE(catcher->testAttribute(Qt::WA_X11NetWmWindowTypeDesktop));
        // Opening records the panel's own request for the keyboard; clearing it leaves only what
        // the click causes.
        keyboard.keyboardGivenTo.clear();
        QTest::mouseClick(catcher, Qt::LeftButton, Qt::NoModifier, QPoint(40, 300));
        EXPECT_FALSE(panels.isVisible());
        EXPECT_FALSE(catcher->isVisible()) << "it stays only while the panel is open";
        EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{42}));
    }
    simulated.windowServer.seeThrough = false;
}

TEST_F(ClipboardListViewTest, ThePanelGivesTheKeyboardBackToTheWindowThatHadItUnlessTheUserMovedOn) {
    openStore();
    addText("to paste");
    ClipboardPanelController panels(*store, simulated.windowServer);
    auto& keyboard = simulated.keyboardEvents;

    keyboard.focused = 42;
    panels.open();
    // The panel asks for the keyboard as the user's own request: a global shortcut leaves the
    // program no recent input of its own, for which the window manager would give it.
    const auto panelWindow = static_cast<std::uint64_t>(panels.panel()->winId());
    EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{panelWindow}));
    // The windows other than the panel that were given the keyboard.
    const auto givenBack = [&] {
        // The record grows over the whole test and each opening adds the panel's window, so that
        // one is filtered out. The expected lists below therefore build up: {42}, then {42, 43}.
        std::vector<std::uint64_t> others;
        std::ranges::copy_if(keyboard.keyboardGivenTo, std::back_inserter(others),
                             [&](std::uint64_t window) { return window != panelWindow; });
        return others;
    };
    // From here the panel holds the keyboard. Escape must still go back to 42, the window noted at
    // opening, and not to the one focused at the moment of closing.
    keyboard.focused = 7; // the panel itself
    QTest::keyClick(panels.panel(), Qt::Key_Escape);
    EXPECT_EQ(givenBack(), (std::vector<std::uint64_t>{42}));

    // A choice: the keyboard goes back before the paste keystroke follows.
    keyboard.focused = 43;
    panels.open();
    corvella::test::setActiveWindow(panels.panel());
    auto* field = panels.listView()->findChild<QLineEdit*>(QStringLiteral("clipboardSearchField"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(panels.isVisible());
    EXPECT_EQ(givenBack(), (std::vector<std::uint64_t>{42, 43}));
    EXPECT_EQ(keyboard.pastes, 0);
    simulated.mainQueue.advance(0.2);
    EXPECT_EQ(keyboard.pastes, 1);

    // The user clicked into another window: it keeps the keyboard.
    keyboard.focused = 44;
    panels.open();
    // Sent by hand to stand for the panel losing the keyboard to another window. The panel hides,
    // and 44 must not turn up among the windows given the keyboard.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(panels.panel(), &deactivate);
    EXPECT_FALSE(panels.isVisible());
    // Where the desktop cannot tell which window had the keyboard, nothing is asked.
    keyboard.focused.reset();
    // Opens and hides the panel with no window known, so the list must stay as it was after the
    // choice.
    panels.toggle();
    panels.toggle();
    EXPECT_FALSE(panels.isVisible());
    EXPECT_EQ(givenBack(), (std::vector<std::uint64_t>{42, 43}));
}
