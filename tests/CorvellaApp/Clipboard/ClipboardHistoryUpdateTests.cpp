#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "Host/Linux/LinuxExecutor.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <thread>

using namespace corvella;

namespace {

// A store whose database work for a recorded copy is held until the test runs it, so what the
// main thread does before and after that work can be told apart.
class ClipboardHistoryUpdateTest : public test::ClipboardStoreFixture {
protected:
    std::deque<std::function<void()>> heldWork;
    host::RunningApplication editor = simulated.workspace.launch("org.example.Editor");

    ClipboardHistoryUpdateTest() {
        databaseWork = [this](std::function<void()> work) { heldWork.push_back(std::move(work)); };
        simulated.workspace.activate(editor.processIdentifier);
    }
    void runHeldWork() {
        while (!heldWork.empty()) {
            auto work = std::move(heldWork.front());
            heldWork.pop_front();
            work();
        }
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
    EXPECT_EQ(heldWork.size(), 1u);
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
    EXPECT_EQ(itemsChanged.count(), 2) << "reading the history anew finds the list as it was kept";
}

TEST_F(ClipboardHistoryUpdateTest, LimitsPinsUsesAndDeletionsKeepTheListTheDatabaseGives) {
    settings.clipboardMaxItems = 3;
    openStore();
    QSignalSpy itemsChanged(store.get(), &ClipboardStore::itemsChanged);
    int announced = 0;
    const auto expectList = [&](const std::vector<std::string>& expected) {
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

TEST_F(ClipboardHistoryUpdateTest, WorkForAClearedHistoryWritesNothingAndChangesNoList) {
    openStore();
    copyAndStore("kept until cleared");
    copy("copied just before clearing");
    ASSERT_EQ(heldWork.size(), 1u);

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

TEST_F(ClipboardHistoryUpdateTest, CopiesWrittenOnTheWorkerThreadReachTheListInOrder) {
    // The database's serial lane, as the shared store has it, on a thread of its own.
    std::optional<host::LinuxExecutor> executor(std::in_place, simulated.log);
    databaseWork = host::runnerOn(executor->serialLane("clipboard-db"));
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

// The shown list follows a change row by row: the rows of unchanged items stay the very widgets
// they were, and the search applies to the rows that come in.
TEST_F(ClipboardHistoryUpdateTest, TheShownListMakesOnlyTheRowsAChangeConcerns) {
    openStore();
    for (const char* text : {"alpha", "beta", "gamma"})
        copyAndStore(text);
    QWidget window;
    auto* list = new ClipboardListView(*store, [] {}, &window);
    window.show();
    auto* rows = list->findChild<QListWidget*>(QStringLiteral("clipboardRows"));
    const auto widgets = [rows] {
        std::vector<QWidget*> out;
        for (int i = 0; i < rows->count(); ++i)
            out.push_back(rows->itemWidget(rows->item(i)));
        return out;
    };
    const auto selectedRows = [&widgets] {
        int count = 0;
        for (QWidget* widget : widgets())
            count += widget->property("selected").toBool() ? 1 : 0;
        return count;
    };
    const std::vector<QWidget*> before = widgets(); // gamma, beta, alpha

    copyAndStore("delta");
    std::vector<QWidget*> after = widgets();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(std::vector<QWidget*>(after.begin() + 1, after.end()), before);
    EXPECT_TRUE(after[0]->property("selected").toBool()) << "the selection stays on the first row";
    EXPECT_EQ(selectedRows(), 1);

    copyAndStore("alpha"); // moves to the top: its row is made anew, the others stay
    after = widgets();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(after[3], before[1]);
    EXPECT_EQ(selectedRows(), 1);

    list->setQuery(QStringLiteral("ALPHA"));
    EXPECT_EQ(rows->count(), 1);
    copyAndStore("alphabet");
    copyAndStore("omega");
    EXPECT_EQ(list->filteredItems().size(), 2u);
    ASSERT_EQ(rows->count(), 2);
    list->setQuery(QString());
    ASSERT_EQ(rows->count(), 6);
    EXPECT_EQ(list->filteredItems(), store->items());

    store->deleteItem(store->items()[2]);
    EXPECT_EQ(rows->count(), 5);
    EXPECT_EQ(selectedRows(), 1);
}

// A long history gets row widgets only for the rows in view; scrolling and moving the selection
// make the rows they reach, and the selected row is the one highlighted.
TEST_F(ClipboardHistoryUpdateTest, RowsAreMadeAsTheyComeIntoView) {
    openStore();
    for (int i = 0; i < 60; ++i)
        addText("text " + std::to_string(i), 60 - i);
    store->refresh();
    QWidget window;
    window.resize(380, 300);
    auto* list = new ClipboardListView(*store, [] {}, &window);
    list->resize(380, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    auto* rows = list->findChild<QListWidget*>(QStringLiteral("clipboardRows"));
    ASSERT_EQ(rows->count(), 60);
    const auto made = [rows] {
        int count = 0;
        for (int i = 0; i < rows->count(); ++i)
            count += rows->itemWidget(rows->item(i)) ? 1 : 0;
        return count;
    };
    EXPECT_GT(made(), 0);
    EXPECT_LT(made(), 30);
    ASSERT_TRUE(rows->itemWidget(rows->item(0)));
    EXPECT_TRUE(rows->itemWidget(rows->item(0))->property("selected").toBool());

    rows->scrollToBottom();
    EXPECT_TRUE(rows->itemWidget(rows->item(59))) << "the last row is made when scrolled to";
    rows->scrollToTop();

    auto* search = list->findChild<QLineEdit*>(QStringLiteral("clipboardSearchField"));
    for (int i = 0; i < 45; ++i)
        QTest::keyClick(search, Qt::Key_Down);
    ASSERT_EQ(list->selected(), 45);
    QWidget* selected = rows->itemWidget(rows->item(45));
    ASSERT_TRUE(selected) << "moving the selection makes the row it reaches";
    EXPECT_TRUE(selected->property("selected").toBool());
    EXPECT_FALSE(rows->itemWidget(rows->item(0))->property("selected").toBool());
    EXPECT_TRUE(rows->viewport()->rect().intersects(rows->visualItemRect(rows->item(45))));
    const auto* text = selected->findChild<QLabel*>(QStringLiteral("clipboardRowText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "text 14"); // the newest first
}

// A change of a long list keeps the widgets of the rows near the view and takes the others away;
// every row in view has its widget, showing its own item, at once after the change; the highlight
// is drawn on the selected row only.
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
    QWidget window;
    window.resize(380, 300);
    auto* list = new ClipboardListView(*store, [] {}, &window);
    list->resize(380, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    auto* rows = list->findChild<QListWidget*>(QStringLiteral("clipboardRows"));
    const auto rowText = [rows](int index) -> QString {
        QWidget* widget = rows->itemWidget(rows->item(index));
        const auto* text = widget ? widget->findChild<QLabel*>(QStringLiteral("clipboardRowText")) : nullptr;
        return text ? text->text() : QString();
    };
    const auto inView = [rows](int index) {
        return rows->viewport()->rect().intersects(rows->visualItemRect(rows->item(index)));
    };
    const auto expectRowsInViewMade = [&](const char* when) {
        int seen = 0;
        for (int index = 0; index < rows->count(); ++index) {
            if (!inView(index))
                continue;
            ++seen;
            EXPECT_EQ(rowText(index).toStdString(), store->items()[static_cast<std::size_t>(index)].preview.text)
                << when << ": row " << index;
        }
        EXPECT_GT(seen, 2) << when;
    };

    rows->scrollToBottom();
    ASSERT_TRUE(rows->itemWidget(rows->item(rows->count() - 1)));
    rows->scrollToTop();
    QWidget* secondRow = rows->itemWidget(rows->item(1));
    ASSERT_TRUE(secondRow);

    copyAndStore("a new copy");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(rows->count(), 121);
    EXPECT_EQ(rows->verticalScrollBar()->value(), 0);
    expectRowsInViewMade("after a copy");
    EXPECT_EQ(rows->itemWidget(rows->item(2)), secondRow) << "a row in view keeps its widget";
    EXPECT_FALSE(rows->itemWidget(rows->item(rows->count() - 1))) << "a row far below the view lost its widget";
    int made = 0;
    for (int index = 0; index < rows->count(); ++index)
        made += rows->itemWidget(rows->item(index)) ? 1 : 0;
    EXPECT_LT(made, 40);

    // A row from the middle copied again moves to the top.
    copyAndStore("text 61");
    expectRowsInViewMade("after a move to the top");
    EXPECT_EQ(rowText(0), "text 61");
    QWidget* selected = rows->itemWidget(rows->item(0));
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->property("selected").toBool());
    QWidget* other = rows->itemWidget(rows->item(1));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->property("selected").toBool());
    // The highlight: a blue tint drawn inside the selected row, none inside the others.
    const QImage highlighted = selected->grab().toImage();
    const QImage plain = other->grab().toImage();
    const QColor tint = highlighted.pixelColor(highlighted.width() - 3, highlighted.height() / 2);
    EXPECT_NE(tint, plain.pixelColor(plain.width() - 3, plain.height() / 2));
    EXPECT_GT(tint.blue(), tint.red());
    rows->scrollToBottom();
    expectRowsInViewMade("scrolled to the bottom again");
}
