/*
 * Covers the shelf's user interface from the wording of a tile up to a finished drag. The plain
 * tests call the static text, menu and data helpers with tables of cases, while the
 * DropZoneViewTest ones put a panel or a tile over the fixture's controller, act on it and then
 * read the controller's shelf. Drags are not run by the toolkit: the tests send drop events
 * themselves, or call makeDrag, dragEnded and finishDrag in the order a real drag would. Timed
 * steps happen only when the simulated main queue is advanced.
 */
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZonePanel.h"
#include "CorvellaApp/DropZone/DropZoneTileText.h"
#include "CorvellaApp/DropZone/DropZoneView.h"
#include "CorvellaApp/DropZone/ShelfDragView.h"
#include "CorvellaApp/DropZone/ShelfItemMenu.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

using namespace corvella;

namespace {

// The letters cycle from a to z, so a shorter result is always the start of a longer one. That
// lets repeated(60) and repeated(300) stand for repeated(500) cut to those lengths.
QString repeated(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'a' + i % 26);
    return text;
}

TEST(DropZoneTileTextTest, NamesAndToolTips) {
    // The added prefix shows that a file's name comes from this callback and not from the path
    // directly.
    const auto display = [](const QString& path) { return QStringLiteral("name of ") + path; };
    const std::string longText = repeated(500).toStdString();
    struct Case {
        ShelfItem item;
        QString name;
        QString toolTip;
    };
    // A link with a host is named by that host, in its ASCII form for international names, while
    // the tool tip keeps the link as given; without a host the whole text is the name. Names stop
    // at 60 characters and tool tips at 300. In the last case the emoji is the 60th character,
    // after 59 x's, so the name must end with it whole, although it takes two UTF-16 units. The
    // literal is split before "cher" because c is a hex digit and would be read into the \xBC
    // escape.
    const Case cases[] = {
        {ShelfItem::file("/home/u/Docs/a.txt"), "name of /home/u/Docs/a.txt", "~/Docs/a.txt"},
        {ShelfItem::file("/mnt/home/u/x"), "name of /mnt/home/u/x", "/mnt~/x"},
        {ShelfItem::link("https://www.example.org/path?q=1"), "www.example.org",
         "https://www.example.org/path?q=1"},
        {ShelfItem::link("https://b\xC3\xBC"
                         "cher.de/"),
         "xn--bcher-kva.de",
         "https://b\xC3\xBC"
         "cher.de/"},
        {ShelfItem::link("mailto:someone@example.org"), "mailto:someone@example.org",
         "mailto:someone@example.org"},
        {ShelfItem::link("not a link"), "not a link", "not a link"},
        {ShelfItem::plainText(longText), repeated(60), repeated(300)},
        // Characters outside the basic plane count as one.
        {ShelfItem::plainText(std::string(70, 'x').insert(59, "\xF0\x9F\x98\x80")),
         QString(59, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80"),
         QString(59, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80") + QString(11, u'x')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DropZoneTileText::name(c.item, display), c.name) << c.item.text;
        EXPECT_EQ(DropZoneTileText::toolTip(c.item, QStringLiteral("/home/u")), c.toolTip) << c.item.text;
    }
}

TEST(DropZoneTileTextTest, DraggedPicturesFanOutAndStopAtTheFifth) {
    std::vector<int> offsets;
    // Measured from the first picture, each step is 6 to the right until index 4 reaches 24; index
    // 5 goes no further.
    for (int i = 0; i < 6; ++i)
        offsets.push_back(DropZoneTileText::fanOffset(i).x() - DropZoneTileText::fanOffset(0).x());
    EXPECT_EQ(offsets, (std::vector{0, 6, 12, 18, 24, 24}));
    // Pins the absolute position too: index 2 is 12 right of index 0, so the fan starts at x = -24
    // and the fifth picture lands on 0.
    EXPECT_EQ(DropZoneTileText::fanOffset(2), QPoint(-12, -12));
}

TEST(ShelfItemMenuTest, EntriesFollowTheItems) {
    using A = ShelfItemMenu::Action;
    struct Case {
        const char* name;
        std::vector<ShelfItem> items;
        std::vector<QString> titles;
    };
    const QString open = "Open", show = "Show in File Manager", convert = "Convert…", extract = "Extract…",
                  copy = "Copy", copyAll = "Copy All", sep = "-", removeOne = "Remove from Drop Zone",
                  clear = "Clear Drop Zone";
    // Convert and Extract depend on the file's extension, matched without regard to case, as
    // shot.PNG shows. The wording for one item is used for exactly one: an empty list gets Copy
    // All and Clear Drop Zone, just as several items do.
    const Case cases[] = {
        {"one picture", {ShelfItem::file("/p/shot.PNG")}, {open, show, convert, copy, sep, removeOne}},
        {"one archive", {ShelfItem::file("/p/pack.zip")}, {open, show, extract, copy, sep, removeOne}},
        {"one text", {ShelfItem::plainText("hi")}, {copy, sep, removeOne}},
        {"one link", {ShelfItem::link("https://a.b")}, {open, copy, sep, removeOne}},
        {"several",
         {ShelfItem::plainText("a"), ShelfItem::link("https://a.b"), ShelfItem::file("/p/notes.txt")},
         {open, show, copyAll, sep, clear}},
        {"nothing", {}, {copyAll, sep, clear}},
    };
    for (const Case& c : cases) {
        std::vector<QString> titles;
        for (const auto& entry : ShelfItemMenu::entries(c.items, true))
            titles.push_back(entry.action == A::separator ? sep : entry.title);
        EXPECT_EQ(titles, c.titles) << c.name;
    }

    // Mixes files of different kinds with a text, and passes false where the table above passed
    // true, which leaves Convert present but disabled.
    const auto entries = ShelfItemMenu::entries({ShelfItem::file("/p/clip.mp4"), ShelfItem::plainText("x"),
                                                 ShelfItem::file("/p/a.txt"), ShelfItem::file("/p/b.tar.gz")},
                                                false);
    // Returns a copy of the first entry with this action. The action has to be in the list, since
    // the iterator is dereferenced at once.
    const auto find = [&](A action) {
        return *std::find_if(entries.begin(), entries.end(),
                             [&](const auto& e) { return e.action == action; });
    };
    // An entry carries just the files its action can handle, not the whole selection: the text and
    // a.txt appear in neither list.
    EXPECT_EQ(find(A::convert).files, (std::vector<std::filesystem::path>{"/p/clip.mp4"}));
    EXPECT_FALSE(find(A::convert).enabled); // no conversion queue yet
    EXPECT_EQ(find(A::extract).files, (std::vector<std::filesystem::path>{"/p/b.tar.gz"}));
}

// The order of the members matters: the panel keeps working with the controller, so f has to be
// built before it and destroyed after it. This panel is the test's own, apart from the one the
// controller shows through toggle().
class DropZoneViewTest : public ::testing::Test {
protected:
    DropZoneView& view() { return *panel.view(); }

    test::DropZoneFixture f;
    DropZonePanel panel{*f.controller};
};

TEST_F(DropZoneViewTest, TheShelfIsPutOnEveryDesktopEachTimeItIsShown) {
    // Taken by reference, so later requests show up here without asking the simulated window
    // server again. Building the panel alone must not make one.
    auto& requests = test::simulatedHost().windowServer.onAllDesktopsRequests;
    EXPECT_TRUE(requests.empty());
    panel.show();
    const auto window = static_cast<std::uint64_t>(panel.winId());
    EXPECT_EQ(requests, (std::vector<std::uint64_t>{window}));
    // Hiding adds nothing, and the second show repeats the request for the same window id, so the
    // request belongs to showing and not to creating the window.
    panel.hide();
    panel.show();
    EXPECT_EQ(requests, (std::vector<std::uint64_t>{window, window}));
}

// The shelf's title, which the window list shows, and its header follow a change of the interface
// language.
TEST_F(DropZoneViewTest, TheTitleFollowsALanguageSwitch) {
    test::ScopedInterfaceLanguage language;
    EXPECT_EQ(panel.windowTitle(), "Drop Zone");
    // The fixture built the panel before this switch, so the new texts can only come from updating
    // widgets that already exist.
    language.use("vi");
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Vùng thả"));
    EXPECT_EQ(view().findChild<QLabel*>("dropZoneTitle")->text(), QStringLiteral("Vùng thả"));
}

TEST_F(DropZoneViewTest, EmptyStateChipAndGrid) {
    auto* pages = view().findChild<QStackedWidget*>("dropZonePages");
    ASSERT_NE(pages, nullptr);
    // Page 0 is the empty state and page 1 the grid of tiles.
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(view().findChild<QLabel*>("dropZoneEmptyTitle")->text(),
              "Drop files, pictures, links or text here");

    f.controller->add({ShelfItem::plainText("one")});
    EXPECT_EQ(pages->currentIndex(), 1);
    // isHidden() is used because the panel has not been shown yet: isVisible() would be false for
    // every child and could not tell the two states apart. One item needs no chip for dragging
    // all.
    EXPECT_TRUE(view().dragAllChip()->isHidden());
    // These three join the one already there, which gives the 4 in the chip's label.
    f.controller->add({ShelfItem::plainText("two"), ShelfItem::link("https://example.org/x"),
                       ShelfItem::plainText("four")});
    EXPECT_FALSE(view().dragAllChip()->isHidden());
    EXPECT_EQ(view().findChild<QLabel*>("dropZoneDragAllLabel")->text(), "Drag All (4)");
    EXPECT_EQ(view().dragAllChip()->items(), f.controller->shelf().items());

    const auto tiles = view().tiles();
    ASSERT_EQ(tiles.size(), 4);
    // Tiles keep the order of the shelf: one, two, the link, four. Index 2 is therefore the link.
    EXPECT_EQ(tiles[2]->items(), (std::vector{ShelfItem::link("https://example.org/x")}));
    EXPECT_EQ(tiles[2]->toolTip(), "https://example.org/x");
    EXPECT_EQ(tiles[2]->findChild<QLabel*>("dropZoneTileName")->text(), "example.org");

    // Three tiles a row at the panel's width.
    panel.show();
    // Lets the pending layout run, as the tiles' positions mean nothing before it.
    QCoreApplication::processEvents();
    // Indexes 0 to 2 share the first row and index 3 starts the second.
    EXPECT_EQ(tiles[0]->y(), tiles[2]->y());
    EXPECT_LT(tiles[2]->y(), tiles[3]->y());
}

TEST_F(DropZoneViewTest, DropsFromElsewhereLightTheBorderAndAreTaken) {
    // The border's isVisible() below can be true only if the panel around it is shown.
    panel.show();
    QMimeData data;
    data.setText(QStringLiteral("dropped"));

    // Sends the event straight to the panel and returns whether it was accepted, with no real drag
    // or pointer involved.
    const auto enter = [&] {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(enter());
    EXPECT_TRUE(f.controller->isTargeted());
    EXPECT_TRUE(panel.targetBorder()->isVisible());

    // The drop has to do two things: end the targeted state that the enter began, and put the text
    // on the shelf.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(f.controller->isTargeted());
    EXPECT_EQ(f.controller->shelf().items(), (std::vector{ShelfItem::plainText("dropped")}));

    // Data with no formats gives the shelf nothing to keep, so the drop must be turned down.
    QMimeData nothing;
    QDropEvent refused(QPointF(10, 10), Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(DropZoneViewTest, EscAsksThePanelToClose) {
    int closes = 0;
    // The panel passes the key on through this callback, and whoever sets it decides what closing
    // does.
    panel.onClose = [&] { ++closes; };
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(DropZoneViewTest, DragOutMovesRemoveAndCopiesRefresh) {
    f.controller->add({ShelfItem::plainText("a"), ShelfItem::plainText("b"), ShelfItem::plainText("c")});
    ShelfDragView source(*f.controller);
    // The tile stands for two of the three items, so a move must leave b alone.
    source.setItems({ShelfItem::plainText("a"), ShelfItem::plainText("c")});
    // Copy and ignore come first because both must leave all three items in place; the move then
    // changes the shelf.
    source.finishDrag(Qt::CopyAction);
    EXPECT_EQ(f.controller->shelf().size(), 3u);
    source.finishDrag(Qt::IgnoreAction);
    EXPECT_EQ(f.controller->shelf().size(), 3u);
    source.finishDrag(Qt::MoveAction);
    EXPECT_EQ(f.controller->shelf().items(), (std::vector{ShelfItem::plainText("b")}));
    const auto lines = f.simulated.log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        // 2 items are a and c, and operation 2 is the numeric value of Qt::MoveAction.
        return line.category == "drop-zone" && line.message == "dragged 2 item(s) out, operation 2";
    }));
}

// A receiver in another program reads the dragged data after the drop; a move takes the tile off
// the shelf. The data must outlive the tile, and the items leave only once the drag is let go of.
TEST_F(DropZoneViewTest, ADragsDataOutlivesItsTileAndAMoveTakesTheItemsOffWhenTheDragIsLetGo) {
    const std::vector<ShelfItem> moved{ShelfItem::link("https://x.org/"), ShelfItem::plainText("a")};
    f.controller->add(moved);
    f.controller->add({ShelfItem::plainText("b")});
    // Both rounds start from three items: the move round ends by adding the moved ones again.
    for (const Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction}) {
        SCOPED_TRACE(action == Qt::MoveAction ? "move" : "copy");
        auto* tile = new ShelfDragView(*f.controller);
        tile->setItems(moved);
        // The QPointer becomes null when the drag is destroyed, so it doubles as the check on the
        // drag's lifetime.
        const QPointer<QDrag> drag = tile->makeDrag();
        ASSERT_TRUE(drag);
        // Ending the drag only records the outcome; the shelf changes when the drag object is
        // destroyed.
        tile->dragEnded(drag, action);
        EXPECT_EQ(f.controller->shelf().size(), 3u) << "not before the receiver is done";
        delete tile;
        // Runs any deletion put off with deleteLater(). Without it, a drag already marked for
        // deletion would still look alive in the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(drag) << "the data is still there for the receiver";
        EXPECT_EQ(drag->mimeData()->urls(), QList<QUrl>{QUrl(QStringLiteral("https://x.org/"))});
        EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("a"));
        // The toolkit lets go of the drag once the receiver is done.
        delete drag.data();
        // After a move only b is left; after a copy all three remain.
        EXPECT_EQ(f.controller->shelf().size(), action == Qt::MoveAction ? 1u : 3u);
        if (action == Qt::MoveAction)
            f.controller->add(moved);
    }

    // A drag the toolkit never lets go of is let go of a minute later.
    ShelfDragView tile(*f.controller);
    // The shelf still holds b at this point, after both rounds.
    tile.setItems({ShelfItem::plainText("b")});
    const QPointer<QDrag> kept = tile.makeDrag();
    tile.dragEnded(kept, Qt::MoveAction);
    // 59 seconds is just short of the minute and the further 2 make 61, so the two checks sit on
    // either side of the limit. Deferred deletions are run both times, so the first check also
    // shows that none was already pending.
    f.simulated.mainQueue.advance(59);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept);
    f.simulated.mainQueue.advance(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kept);
    // Letting go by timeout completes the move just as the toolkit's own deletion does.
    EXPECT_FALSE(f.controller->shelf().contains(ShelfItem::plainText("b")));
}

TEST_F(DropZoneViewTest, DraggedDataCarriesFilesLinksAndTexts) {
    // A link that is no URL is left out altogether: it appears neither among the URLs nor in the
    // text. Plain texts are joined with a line feed.
    const auto data = ShelfDragView::mimeData({ShelfItem::file("/tmp/a b.txt"),
                                               ShelfItem::link("https://x.org/"), ShelfItem::link("no url"),
                                               ShelfItem::plainText("t1"), ShelfItem::plainText("t2")});
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://x.org/")}));
    EXPECT_EQ(data->text(), "t1\nt2");
}

// What file managers read: files and links as a URI list of file:// URIs, each line ended by CRLF;
// files alone also as GNOME's list of copied files (a copy, never a cut: the user's file stays);
// texts as UTF-8 text. The toolkit's data lists GNOME's type too, so that receivers ask for it.
TEST_F(DropZoneViewTest, FileManagersAreOfferedAUriListAndGnomesCopiedFiles) {
    using Data = host::DragOffers::Data;
    // In the URIs a space becomes %20 and é becomes %C3%A9, its two UTF-8 bytes. The GNOME list
    // starts with the word copy and has no line end after its last entry, unlike the URI list. One
    // link among the files is enough to drop the GNOME type. Texts go out under two type names
    // with the same bytes.
    const struct {
        const char* name;
        std::vector<ShelfItem> items;
        Data expected;
    } cases[] = {
        {"files",
         {ShelfItem::file("/tmp/a b.txt"), ShelfItem::file("/tmp/é.png")},
         {{"text/uri-list", "file:///tmp/a%20b.txt\r\nfile:///tmp/%C3%A9.png\r\n"},
          {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b.txt\nfile:///tmp/%C3%A9.png"}}},
        {"a file and a link",
         {ShelfItem::file("/tmp/a"), ShelfItem::link("https://x.org/")},
         {{"text/uri-list", "file:///tmp/a\r\nhttps://x.org/\r\n"}}},
        {"texts",
         {ShelfItem::plainText("t1"), ShelfItem::plainText("été")},
         {{"text/plain;charset=utf-8", "t1\nété"}, {"UTF8_STRING", "t1\nété"}}},
        {"a link that is no URL", {ShelfItem::link("no url")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShelfDragView::offeredData(c.items), c.expected);
        const auto data = ShelfDragView::mimeData(c.items);
        // The expected map decides both ways: the toolkit's data must have GNOME's type with the
        // same bytes where the offer has it, and must lack it otherwise.
        const auto copied = c.expected.find("x-special/gnome-copied-files");
        EXPECT_EQ(data->hasFormat("x-special/gnome-copied-files"), copied != c.expected.end());
        if (copied != c.expected.end()) {
            EXPECT_EQ(data->data("x-special/gnome-copied-files").toStdString(), copied->second);
        }
    }
}

// A drag of the shelf's offers its data for as long as the drag is kept for a receiver that reads
// late, and no longer.
TEST_F(DropZoneViewTest, ADragOffersItsDataUntilItIsLetGo) {
    const std::vector<ShelfItem> items{ShelfItem::file("/tmp/notes.txt")};
    f.controller->add(items);
    ShelfDragView tile(*f.controller);
    tile.setItems(items);
    EXPECT_FALSE(f.simulated.dragOffers.offered());
    // Making the drag is what publishes the offer; setting the tile's items did not.
    const QPointer<QDrag> drag = tile.makeDrag();
    ASSERT_TRUE(drag);
    ASSERT_TRUE(f.simulated.dragOffers.offered());
    EXPECT_EQ(*f.simulated.dragOffers.offered(), ShelfDragView::offeredData(items));
    tile.dragEnded(drag, Qt::CopyAction);
    EXPECT_TRUE(f.simulated.dragOffers.offered()) << "a receiver may read after the drop";
    // Stands in for the toolkit letting go of the drag, which has to withdraw the offer.
    delete drag.data();
    EXPECT_FALSE(f.simulated.dragOffers.offered());
}

TEST_F(DropZoneViewTest, TheMenuActsOnItsItemsAndClearingHidesThePanel) {
    f.controller->add({ShelfItem::plainText("a"), ShelfItem::plainText("b")});
    // Shows the controller's own panel, so that clearing has something to hide.
    f.controller->toggle();
    const auto menu = f.controller->menu(f.controller->shelf().items());
    QAction* clear = nullptr;
    QAction* copyAll = nullptr;
    // Entries are found by their English titles, so this relies on the interface language being
    // English.
    for (QAction* action : menu->actions()) {
        if (action->text() == "Clear Drop Zone")
            clear = action;
        if (action->text() == "Copy All")
            copyAll = action;
    }
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(copyAll, nullptr);
    // Copying has to come before clearing, which empties the shelf.
    copyAll->trigger();
    const auto copied = f.simulated.pasteboard.data("text/plain");
    ASSERT_TRUE(copied);
    EXPECT_EQ(std::string(copied->begin(), copied->end()), "a\nb");
    clear->trigger();
    EXPECT_TRUE(f.controller->shelf().empty());
    EXPECT_FALSE(f.controller->isPanelVisible());

    // A tile with no items opens no menu and says so by returning false.
    ShelfDragView empty(*f.controller);
    EXPECT_FALSE(empty.showMenu(QPoint(1, 1)));
}

} // namespace
