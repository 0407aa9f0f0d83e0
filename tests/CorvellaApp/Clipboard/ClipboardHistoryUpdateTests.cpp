#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/Clipboard/ClipboardRowDelegate.h"
#include "Host/Linux/LinuxExecutor.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/HeldLane.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

using namespace corvella;

namespace {

// A store whose database work for a recorded copy is held until the test runs it, so what the
// main thread does before and after that work can be told apart.
class ClipboardHistoryUpdateTest : public test::ClipboardStoreFixture {
protected:
    std::shared_ptr<test::HeldLane> heldWork = std::make_shared<test::HeldLane>();
    host::RunningApplication editor = simulated.workspace.launch("org.example.Editor");

    ClipboardHistoryUpdateTest() {
        databaseLane = heldWork;
        simulated.workspace.activate(editor.processIdentifier);
    }
    // Opens the store and lets its first list be read.
    ClipboardStore& openStore() {
        ClipboardStoreFixture::openStore();
        runHeldWork();
        return *store;
    }
    void runHeldWork() {
        heldWork->runAll();
        simulated.mainQueue.runUntilIdle();
    }
    // Copies a text as another application would, one second after the previous copy, and lets
    // the watcher see it.
    void copy(const std::string& text) {
        simulated.clock.advance(1);
        simulated.pasteboard.setString(text);
        simulated.mainQueue.advance(PasteboardWatcher::interval);
    }
    void copyAndStore(const std::string& text) {
        copy(text);
        runHeldWork();
    }
    // The store's list in `window`, 380 by 300, shown in the active window.
    ClipboardListView* showActiveList(QWidget& window) {
        window.resize(380, 300);
        auto* list = new ClipboardListView(
            *store, [] {}, &window);
        list->resize(380, 300);
        window.show();
        corvella::test::setActiveWindow(&window);
        return list;
    }
    const ClipboardItem& itemWithText(const std::string& text) const {
        for (const auto& item : store->items())
            if (item.preview.text == text)
                return item;
        throw std::runtime_error("no item " + text);
    }
};

} // namespace

TEST_F(ClipboardHistoryUpdateTest, ACopyIsWrittenOffTheMainThreadThenTakesItsPlaceInTheList) {
    openStore();
    for (const char* text : {"first", "second", "third"})
        copyAndStore(text);
    QSignalSpy itemsChanged(store.get(), &ClipboardStore::itemsChanged);

    copy("R\xC3\xA9sum\xC3\xA9 draft"); // Résumé draft
    EXPECT_EQ(heldWork->size(), 1u);
    EXPECT_EQ(previews(), (std::vector<std::string>{"third", "second", "first"}))
        << "nothing changes before the database work ran";
    EXPECT_EQ(itemsChanged.count(), 0);
    runHeldWork();
    EXPECT_EQ(previews(), (std::vector<std::string>{"R\xC3\xA9sum\xC3\xA9 draft", "third", "second", "first"}));
    EXPECT_EQ(itemsChanged.count(), 1);
    EXPECT_EQ(store->items(), repository().items());
    EXPECT_EQ(store->items()[0].sourceApp, "org.example.Editor");
    EXPECT_TRUE(simulated.log.contains("clipboard", "recorded text from org.example.Editor; 4 items"));
    EXPECT_EQ(store->history().filter("resume"), std::vector<ClipboardItem>{store->items()[0]})
        << "a new item is searchable at once";

    // A copy of a text already there moves it to the top with its new time and source.
    simulated.workspace.activate(simulated.workspace.launch("org.example.Terminal").processIdentifier);
    copyAndStore("first");
    EXPECT_EQ(previews(), (std::vector<std::string>{"first", "R\xC3\xA9sum\xC3\xA9 draft", "third", "second"}));
    EXPECT_EQ(store->items()[0].sourceApp, "org.example.Terminal");
    EXPECT_EQ(store->items(), repository().items());
    EXPECT_EQ(itemsChanged.count(), 2);
    EXPECT_EQ(store->history().filter("FIRST"), std::vector<ClipboardItem>{store->items()[0]});

    store->refresh();
    runHeldWork();
    EXPECT_EQ(itemsChanged.count(), 2) << "reading the history anew finds the list as it was kept";
}

TEST_F(ClipboardHistoryUpdateTest, LimitsPinsUsesAndDeletionsKeepTheListTheDatabaseGives) {
    settings.clipboardMaxItems = 3;
    openStore();
    QSignalSpy itemsChanged(store.get(), &ClipboardStore::itemsChanged);
    int announced = 0;
    const auto expectList = [&](const std::vector<std::string>& expected) {
        runHeldWork();
        EXPECT_EQ(previews(), expected);
        EXPECT_EQ(store->items(), repository().items());
        EXPECT_EQ(itemsChanged.count(), ++announced) << "each change is announced once";
    };

    for (const char* text : {"a", "b", "c"})
        copyAndStore(text);
    announced = itemsChanged.count();
    copyAndStore("d");
    expectList({"d", "c", "b"});

    store->togglePin(itemWithText("b"));
    expectList({"b", "d", "c"});
    for (const char* text : {"e", "f", "g"})
        copyAndStore(text);
    announced = itemsChanged.count();
    copyAndStore("h");
    expectList({"b", "h", "g", "f"});

    simulated.clock.advance(5);
    store->copy(itemWithText("f"));
    expectList({"b", "f", "h", "g"});
    store->togglePin(itemWithText("b"));
    expectList({"f", "h", "g", "b"});
    store->deleteItem(itemWithText("h"));
    expectList({"f", "g", "b"});

    // A row deleted behind the list's back goes from it at the next change of that row.
    const ClipboardItem gone = itemWithText("g");
    repository().deleteItem(gone.id);
    store->togglePin(gone);
    expectList({"f", "b"});
}

// Every read and write of the database is handed to the worker: while it is busy (held here), the
// main thread goes on with nothing applied and no answer waited for, and what the work did is
// applied in order once it ran.
TEST_F(ClipboardHistoryUpdateTest, TheMainThreadNeverWaitsOnTheDatabase) {
    settings.clipboardPasteDirectly = true;
    openStore();
    addText("old", 60);
    addText("pinned later", 30);
    addText("deleted later", 20);
    store->refresh();
    EXPECT_TRUE(store->items().empty()) << "the list is read on the worker";
    EXPECT_EQ(heldWork->size(), 1u);
    runHeldWork();
    ASSERT_EQ(previews(), (std::vector<std::string>{"deleted later", "pinned later", "old"}));
    QSignalSpy itemsChanged(store.get(), &ClipboardStore::itemsChanged);

    int closes = 0;
    const int writes = simulated.pasteboard.writeCount();
    simulated.clock.advance(1);
    store->choose(itemWithText("old"), false, [&closes] { ++closes; });
    store->togglePin(itemWithText("pinned later"));
    store->deleteItem(itemWithText("deleted later"));
    settings.clipboardMaxItems = 1;
    store->refresh(); // as the panel does when it opens
    simulated.mainQueue.advance(1);
    EXPECT_EQ(heldWork->size(), 4u);
    EXPECT_EQ(simulated.pasteboard.writeCount(), writes) << "nothing is written before the row is read";
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
    EXPECT_EQ(itemsChanged.count(), 0);
    EXPECT_EQ(repository().items().size(), 3u);

    runHeldWork();
    ASSERT_FALSE(simulated.pasteboard.contents().empty());
    EXPECT_EQ(simulated.pasteboard.contents().front(),
              (host::PasteboardData{std::string(host::PasteboardType::string), {'o', 'l', 'd'}}));
    EXPECT_EQ(closes, 1);
    simulated.mainQueue.advance(ClipboardStore::pasteDelay);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 1);
    // Pruned to one item besides the pinned one: the chosen one, used last, stays.
    EXPECT_EQ(previews(), (std::vector<std::string>{"pinned later", "old"}));
    EXPECT_TRUE(store->items()[0].isPinned);
    EXPECT_EQ(store->items(), repository().items());
}

TEST_F(ClipboardHistoryUpdateTest, WorkForAClearedHistoryWritesNothingAndChangesNoList) {
    openStore();
    copyAndStore("kept until cleared");
    copy("copied just before clearing");
    ASSERT_EQ(heldWork->size(), 1u);

    store->clearHistory();
    simulated.mainQueue.runUntilIdle();
    ASSERT_TRUE(store->isOpen());
    runHeldWork();
    EXPECT_TRUE(store->items().empty());
    const auto rows = dbQueue->read([](SQLite::Database& db) {
        return db.execAndGet("SELECT COUNT(*) FROM clipboard_items").getInt64();
    });
    EXPECT_EQ(rows, 0) << "no row sealed under the deleted key";
}

TEST_F(ClipboardHistoryUpdateTest, ACopyHandedToTheDatabaseIsWrittenWhenTheStoreEndsOrTheProgramStops) {
    const auto storedTexts = [this] {
        std::vector<std::string> texts;
        for (const ClipboardItem& item : repository().items())
            texts.push_back(item.preview.text);
        return texts;
    };
    openStore();
    copy("copied as the store ends");
    ASSERT_EQ(heldWork->size(), 1u);
    store.reset();
    runHeldWork(); // nothing comes back to the store that is gone
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{"copied as the store ends"}));

    // The program's lane, told to stop as at quit: the work already handed over still writes.
    databaseLane = simulated.executor.serialLane("clipboard-db");
    openStore();
    simulated.executor.requestStop();
    copy("copied while quitting");
    simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(storedTexts(), (std::vector<std::string>{"copied while quitting", "copied as the store ends"}));
}

TEST_F(ClipboardHistoryUpdateTest, CopiesWrittenOnTheWorkerThreadReachTheListInOrder) {
    // The database's serial lane, as the shared store has it, on a thread of its own.
    std::optional<host::LinuxExecutor> executor(std::in_place, simulated.log);
    databaseLane = executor->serialLane("clipboard-db");
    openStore();
    const std::vector<std::string> texts{"one", "two", "three", "two", "four"};
    for (const auto& text : texts)
        copy(text);
    // Wait for the worker: its results come back through the main queue.
    for (int waited = 0; waited < 10'000 && store->items().size() < 4; ++waited) {
        simulated.mainQueue.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    executor.reset(); // every queued job has run
    simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(previews(), (std::vector<std::string>{"four", "two", "three", "one"}));
    EXPECT_EQ(store->items(), repository().items());
}

namespace {

// The rows of a shown list as its view has them.
struct ShownRows {
    QAbstractItemView* view;
    const ClipboardRowDelegate* delegate;

    explicit ShownRows(ClipboardListView* list)
        : view(list->findChild<QAbstractItemView*>(QStringLiteral("clipboardRows"))),
          delegate(qobject_cast<const ClipboardRowDelegate*>(view->itemDelegate())) {}
    int count() const { return view->model()->rowCount(); }
    QModelIndex at(int row) const { return view->model()->index(row, 0); }
    QString text(int row) const { return at(row).data(Qt::DisplayRole).toString(); }
    bool isSelected(int row) const { return view->selectionModel()->isSelected(at(row)); }
    int selectedCount() const { return static_cast<int>(view->selectionModel()->selectedIndexes().size()); }
    bool inView(int row) const { return view->viewport()->rect().intersects(view->visualRect(at(row))); }
    // Whether the row's text has been laid out to find its height.
    bool laidOut(int row) const { return delegate->isMeasured(at(row)); }
    int laidOutCount() const {
        int count = 0;
        for (int row = 0; row < this->count(); ++row)
            count += laidOut(row) ? 1 : 0;
        return count;
    }
    std::vector<QPersistentModelIndex> held() const {
        std::vector<QPersistentModelIndex> indexes;
        for (int row = 0; row < count(); ++row)
            indexes.emplace_back(at(row));
        return indexes;
    }
    // The row as it is drawn.
    QImage picture(int row) const { return view->viewport()->grab(view->visualRect(at(row))).toImage(); }
};

} // namespace

// The shown list follows a change row by row: the rows of unchanged items stay the very rows they
// were (indexes held on them follow them), and the search applies to the rows that come in.
TEST_F(ClipboardHistoryUpdateTest, TheShownListMakesOnlyTheRowsAChangeConcerns) {
    openStore();
    for (const char* text : {"alpha", "beta", "gamma"})
        copyAndStore(text);
    QWidget window;
    auto* list = new ClipboardListView(
        *store, [] {}, &window);
    window.show();
    const ShownRows rows(list);
    const std::vector<QPersistentModelIndex> before = rows.held(); // gamma, beta, alpha

    copyAndStore("delta");
    ASSERT_EQ(rows.count(), 4);
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_TRUE(before[i].isValid());
        EXPECT_EQ(before[i].row(), static_cast<int>(i) + 1);
    }
    EXPECT_EQ(rows.text(0), "delta");
    EXPECT_TRUE(rows.isSelected(0)) << "the selection stays on the first row";
    EXPECT_EQ(rows.selectedCount(), 1);

    copyAndStore("alpha"); // moves to the top: its row is made anew, the others stay
    ASSERT_EQ(rows.count(), 4);
    EXPECT_EQ(before[0].row(), 2);
    EXPECT_EQ(before[1].row(), 3);
    EXPECT_FALSE(before[2].isValid()) << "the row of the item that moved was taken out";
    EXPECT_EQ(rows.text(0), "alpha");
    EXPECT_EQ(rows.selectedCount(), 1);

    list->setQuery(QStringLiteral("ALPHA"));
    EXPECT_EQ(rows.count(), 1);
    copyAndStore("alphabet");
    copyAndStore("omega");
    EXPECT_EQ(list->filteredItems().size(), 2u);
    ASSERT_EQ(rows.count(), 2);
    list->setQuery(QString());
    ASSERT_EQ(rows.count(), 6);
    EXPECT_EQ(list->filteredItems(), store->items());
    for (int row = 0; row < rows.count(); ++row)
        EXPECT_EQ(rows.text(row).toStdString(), store->items()[static_cast<std::size_t>(row)].preview.text);

    store->deleteItem(store->items()[2]);
    runHeldWork();
    EXPECT_EQ(rows.count(), 5);
    EXPECT_EQ(rows.selectedCount(), 1);
}

// A long history gets its rows' texts laid out only for the rows in view; scrolling and moving the
// selection lay out the rows they reach, and the selected row is the one highlighted.
TEST_F(ClipboardHistoryUpdateTest, RowsAreMadeAsTheyComeIntoView) {
    openStore();
    for (int i = 0; i < 60; ++i)
        addText("text " + std::to_string(i), 60 - i);
    store->refresh();
    runHeldWork();
    QWidget window;
    auto* list = showActiveList(window);
    const ShownRows rows(list);
    ASSERT_EQ(rows.count(), 60);
    QApplication::processEvents();
    EXPECT_GT(rows.laidOutCount(), 0);
    EXPECT_LT(rows.laidOutCount(), 30);
    EXPECT_TRUE(rows.laidOut(0));
    EXPECT_TRUE(rows.isSelected(0));

    rows.view->scrollToBottom();
    EXPECT_TRUE(rows.laidOut(59)) << "the last row is laid out when scrolled to";
    EXPECT_TRUE(rows.inView(59));
    rows.view->scrollToTop();

    auto* search = list->findChild<QLineEdit*>(QStringLiteral("clipboardSearchField"));
    for (int i = 0; i < 45; ++i)
        QTest::keyClick(search, Qt::Key_Down);
    ASSERT_EQ(list->selected(), 45);
    EXPECT_TRUE(rows.laidOut(45)) << "moving the selection lays out the row it reaches";
    EXPECT_TRUE(rows.isSelected(45));
    EXPECT_FALSE(rows.isSelected(0));
    EXPECT_EQ(rows.selectedCount(), 1);
    EXPECT_TRUE(rows.inView(45));
    EXPECT_EQ(rows.text(45), "text 14"); // the newest first
}

// A change of a long list lays out the rows in view at once: every row in view shows its own item
// at its own height right after the change, no row has a widget of its own, and the highlight is
// drawn on the selected row only.
TEST_F(ClipboardHistoryUpdateTest, AChangeKeepsTheRowWidgetsNearTheViewOnly) {
    openStore();
    for (int i = 0; i < 120; ++i) {
        // Rows of one and of two lines.
        std::string text = "text " + std::to_string(i);
        if (i % 3 == 0)
            for (int word = 0; word < 30; ++word)
                text += " word";
        addText(text, 1000 - i);
    }
    store->refresh();
    runHeldWork();
    QWidget window;
    auto* list = showActiveList(window);
    const ShownRows rows(list);
    QStyleOptionViewItem option;
    option.initFrom(rows.view);
    option.widget = rows.view;
    option.font = rows.view->font();
    const auto expectRowsInViewMade = [&](const char* when) {
        int seen = 0;
        for (int index = 0; index < rows.count(); ++index) {
            if (!rows.inView(index))
                continue;
            ++seen;
            EXPECT_EQ(rows.text(index).toStdString(),
                      store->items()[static_cast<std::size_t>(index)].preview.text)
                << when << ": row " << index;
            EXPECT_TRUE(rows.laidOut(index)) << when << ": row " << index;
            EXPECT_EQ(rows.view->visualRect(rows.at(index)).height(),
                      rows.delegate->sizeHint(option, rows.at(index)).height())
                << when << ": row " << index;
        }
        EXPECT_GT(seen, 2) << when;
    };

    rows.view->scrollToBottom();
    ASSERT_TRUE(rows.laidOut(rows.count() - 1));
    rows.view->scrollToTop();
    const QPersistentModelIndex secondRow(rows.at(1));
    EXPECT_EQ(rows.text(2).toStdString(), store->items()[2].preview.text);
    EXPECT_GT(rows.view->visualRect(rows.at(2)).height(), rows.view->visualRect(rows.at(1)).height())
        << "the text of row 2 has thirty words more than that of row 1: it takes two lines";

    copyAndStore("a new copy");
    ASSERT_EQ(rows.count(), 121);
    EXPECT_EQ(rows.view->verticalScrollBar()->value(), 0);
    expectRowsInViewMade("after a copy");
    EXPECT_EQ(secondRow.row(), 2) << "a row in view stays the row it was";
    for (int index = 0; index < rows.count(); ++index)
        EXPECT_EQ(rows.view->indexWidget(rows.at(index)), nullptr);
    EXPECT_TRUE(rows.view->viewport()->findChildren<QWidget*>().isEmpty()) << "no row has a widget";

    // A row from the middle copied again moves to the top.
    copyAndStore("text 61");
    expectRowsInViewMade("after a move to the top");
    EXPECT_EQ(rows.text(0), "text 61");
    EXPECT_TRUE(rows.isSelected(0));
    EXPECT_FALSE(rows.isSelected(1));
    // The highlight: a blue tint drawn inside the selected row, none inside the others.
    const QImage highlighted = rows.picture(0);
    const QImage plain = rows.picture(1);
    const QColor tint = highlighted.pixelColor(highlighted.width() - 3, highlighted.height() / 2);
    EXPECT_NE(tint, plain.pixelColor(plain.width() - 3, plain.height() / 2));
    EXPECT_GT(tint.blue(), tint.red());
    rows.view->scrollToBottom();
    expectRowsInViewMade("scrolled to the bottom again");
}

// An old item copied again moves to the top wherever it stood: above the rows in view, among them,
// the selected one, below them. The list keeps the database's order, the list stays scrolled where
// the user left it, and the selection stays on its row, the only one selected.
TEST_F(ClipboardHistoryUpdateTest, AnOldItemCopiedAgainMovesToTheTopAndTheViewStaysWhereItWas) {
    openStore();
    for (int i = 0; i < 120; ++i)
        addText("text " + std::to_string(i), 1000 - i); // row r shows "text <119 - r>"
    store->refresh();
    runHeldWork();
    QWidget window;
    auto* list = showActiveList(window);
    const ShownRows rows(list);
    auto* search = list->findChild<QLineEdit*>(QStringLiteral("clipboardSearchField"));
    constexpr int selected = 40;
    for (int i = 0; i < selected; ++i)
        QTest::keyClick(search, Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_TRUE(rows.inView(selected));
    const int scrolled = rows.view->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    ASSERT_FALSE(rows.inView(0));

    struct Case {
        const char* where;
        int row; // where the item stands before it is copied again
    };
    const Case cases[] = {
        {"below the rows in view", 100},
        {"above the rows in view", 5},
        {"among the rows in view, above the selection", selected - 1},
        {"the selected row", selected},
        {"among the rows in view, below the selection", selected + 1},
        {"the first row", 0},
        {"the last row", 119},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string text = rows.text(c.row).toStdString();
        copyAndStore(text);
        QApplication::processEvents();
        ASSERT_EQ(rows.count(), 120);
        EXPECT_EQ(rows.text(0).toStdString(), text);
        EXPECT_EQ(store->items(), repository().items());
        for (int row = 0; row < rows.count(); ++row)
            ASSERT_EQ(rows.text(row).toStdString(),
                      store->items()[static_cast<std::size_t>(row)].preview.text)
                << "row " << row;
        EXPECT_EQ(rows.view->verticalScrollBar()->value(), scrolled);
        EXPECT_EQ(list->selected(), selected);
        EXPECT_TRUE(rows.isSelected(selected));
        EXPECT_EQ(rows.selectedCount(), 1);
        EXPECT_TRUE(rows.inView(selected));
    }
}
