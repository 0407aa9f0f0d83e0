/*
 * Runs a clipboard store against a simulated desktop and checks what reaches its list, the
 * database, the pasteboard, the keychain and the log. A copy travels from the simulated pasteboard
 * through a watcher poll into the database and then into the list, so a test sets the pasteboard
 * and advances the main queue by one poll before it looks. Opening takes more steps: start, a key
 * read on its own lane, then the main queue again, and tests stop between these steps to clear,
 * copy or start a second time. Several tests reach under the store with a repository or SQL of
 * their own on the same database queue, to plant, remove or damage rows. Two check the store's
 * static text and pasteboard functions directly and open no store.
 */
#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Clipboard/PasteboardMarkers.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/HeldLane.h"
#include "tests/support/PasteboardData.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <SQLiteCpp/SQLiteCpp.h>

#include <gtest/gtest.h>

#include <set>

using namespace corvella;
using host::PasteboardData;
namespace PasteboardType = host::PasteboardType;

using test::bytes;
using test::entry;

namespace {

// Together with the account below, this names the keychain item that holds the store's key. Tests
// plant a key here before opening and compare what is here before and after a clearing.
const std::string keyService(ClipboardKeyStore::service);
const std::string keyAccount(ClipboardKeyStore::account);

// Keeps making, starting and opening apart, so a test can hook a signal, refuse a key read or hold
// it back before the store starts. The database, settings and simulated host belong to the
// fixture, so a test can prepare them before a store exists and replace the store without losing
// rows.
class ClipboardStoreTest : public ::testing::Test {
protected:
    host::SimulatedHost& simulated = test::simulatedHost();
    // Shared by the store and the tests' own repositories. It outlives a replaced store, so rows
    // planted before a loop of stores are still there in its last round.
    std::shared_ptr<DatabaseQueue> dbQueue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    test::FakeSettingsSource settingsSource;
    // A reference into settingsSource, so it must stay declared after it. Assigning through it
    // sends no signal; a test that needs the store to act on the new value then makes a copy,
    // chooses an item or calls refresh.
    AppSettings& settings = settingsSource.current;
    // Key reads held back until the test lets them run; run at once unless `holdKeyReads`.
    test::HeldLane heldKeyReads;
    // Set this before makeStore: the lane is picked while the store's dependencies are built, and
    // a later change has no effect on that store.
    bool holdKeyReads = false;
    int closes = 0;
    // Declared after the database queue, the settings source and the held lane, so it is destroyed
    // before them. The store is handed references to the last two, which must not end first.
    std::unique_ptr<ClipboardStore> store;
    host::RunningApplication editor = simulated.workspace.launch("org.example.Editor");

    // The desktop grants the Accessibility permission (as an X11 session does) unless a test
    // takes it away.
    ClipboardStoreTest() {
        // Copies need an app in front to be credited to. With the editor active, a recorded copy
        // has the source org.example.Editor.
        simulated.workspace.activate(editor.processIdentifier);
        simulated.accessibility.trusted = true;
    }

    // Builds a store without starting it. The null keychain argument means the simulated one, and
    // a null lane means the host's pool. With withDatabase false, dbQueue keeps its default, which
    // is how a store without a database is made.
    ClipboardStore& makeStore(bool withDatabase = true) {
        ClipboardStore::Dependencies dependencies =
            test::clipboardStoreDependencies(simulated, nullptr, holdKeyReads ? &heldKeyReads : nullptr);
        if (withDatabase)
            dependencies.dbQueue = dbQueue;
        // On a second call the new store is built before the assignment destroys the old one, so
        // both exist for a moment over the same database and host. References and signal spies on
        // the old store end here.
        store = std::make_unique<ClipboardStore>(settingsSource, std::move(dependencies));
        return *store;
    }
    // The usual way in: start, then run the main queue until the key has arrived and the first
    // list is read. It does not fit holdKeyReads, because nothing here runs the held read and the
    // store would still be closed at the check.
    ClipboardStore& openStore() {
        makeStore();
        store->start();
        simulated.mainQueue.runUntilIdle();
        EXPECT_TRUE(store->isOpen());
        return *store;
    }
    // Advances the main queue by one watcher interval, enough for one poll. Until then a string
    // set on the pasteboard is unseen, which tests use to switch apps or clear the history between
    // a copy and its poll.
    void tick() { simulated.mainQueue.advance(PasteboardWatcher::interval); }
    void copyText(std::string_view text) {
        simulated.pasteboard.setString(text);
        tick();
    }
    // Counts the rows in the table itself, whichever key sealed them. The store's list cannot show
    // this: a closed history lists nothing while its rows are still on disk.
    std::int64_t rowCount() {
        return dbQueue->read([](SQLite::Database& db) {
            return static_cast<std::int64_t>(
                db.execAndGet("SELECT COUNT(*) FROM clipboard_items").getInt64());
        });
    }
    std::vector<std::string> previews() const {
        std::vector<std::string> texts;
        for (const auto& item : store->items())
            texts.push_back(item.preview.text);
        return texts;
    }
    // The callback given to choose. It captures the fixture, and closes tells afterwards whether
    // the store asked for the panel to close: 1 after an item was written, 0 when nothing could
    // be.
    std::function<void()> close() {
        return [this] { ++closes; };
    }
};

} // namespace

// The empty request list shows that the start ends before the keychain is touched. The copy leaves
// no trace because the watcher never runs, not because it was filtered out.
TEST_F(ClipboardStoreTest, WithoutADatabaseTheHistoryStaysOff) {
    makeStore(false).start();
    simulated.mainQueue.runUntilIdle();
    copyText("x");
    EXPECT_FALSE(store->isOpen());
    EXPECT_TRUE(store->items().empty());
    EXPECT_FALSE(store->failure());
    EXPECT_FALSE(store->watcher().isRunning());
    EXPECT_TRUE(simulated.keychain.requests().empty());
}

// The row is sealed under a key that is not in the keychain, so the store finds no item there and
// makes a new key. A row under the lost key could never be opened again, hence the empty table.
TEST_F(ClipboardStoreTest, ANewKeyEmptiesTheTableBeforeTheFirstList) {
    ClipboardRepository other{dbQueue, ClipboardCrypto(ClipboardCrypto::newKey())};
    other.add(ClipboardContent{.text = "old"}, ClipboardPreview("old"), std::nullopt, Date{1000});
    // Proves the row was there, so that the count of 0 after opening means a deletion and not an
    // insert that failed.
    ASSERT_EQ(rowCount(), 1);

    openStore();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(simulated.keychain.item(keyService, keyAccount));
    EXPECT_TRUE(simulated.log.contains("clipboard", "clipboard history ready: 0 items"));
}

// The counterpart of the new-key case: with the key planted before the store opens, the same kind
// of row survives and is listed. Planting it after openStore would be too late, as the store would
// have made its own key and emptied the table.
TEST_F(ClipboardStoreTest, AStoredKeyOpensTheRowsSealedUnderIt) {
    const SecretBytes key = ClipboardCrypto::newKey();
    simulated.keychain.setItem(keyService, keyAccount, key);
    ClipboardRepository earlier{dbQueue, ClipboardCrypto(key)};
    earlier.add(ClipboardContent{.text = "kept"}, ClipboardPreview("kept"), std::nullopt,
                simulated.clock.now());

    openStore();
    EXPECT_EQ(previews(), std::vector<std::string>{"kept"});
    EXPECT_TRUE(simulated.log.contains("clipboard", "clipboard history ready: 1 items"));
}

TEST_F(ClipboardStoreTest, ACopyIsRecordedWithItsSourceAndAnnounced) {
    openStore();
    // Attached after opening, so the signals of the first list are not counted and the one copy
    // gives exactly 1.
    QSignalSpy itemsChanged(store.get(), &ClipboardStore::itemsChanged);
    copyText("hello");
    ASSERT_EQ(store->items().size(), 1u);
    EXPECT_EQ(store->items()[0].sourceApp, "org.example.Editor");
    EXPECT_EQ(itemsChanged.count(), 1);
    EXPECT_TRUE(simulated.log.contains("clipboard", "recorded text from org.example.Editor; 1 items"));

    store->refresh();
    EXPECT_EQ(itemsChanged.count(), 1) << "an equal list is not announced";
}

TEST_F(ClipboardStoreTest, CopiesAreNotRecordedWhileOffOrWhenAnExcludedAppWasInFront) {
    openStore();
    settings.clipboardEnabled = false;
    copyText("while off");
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(simulated.log.contains("clipboard", "copy not recorded: recording is off"));

    settings.clipboardEnabled = true;
    settings.clipboardExcludedApps = {"org.keepassxc.KeePassXC", "com.apple.keychainaccess"};
    const auto keys = simulated.workspace.launch("com.apple.keychainaccess");
    const auto vault = simulated.workspace.launch("org.keepassxc.KeePassXC");
    // Both excluded apps come to the front between two polls, and the editor is back in front when
    // the poll runs. The store must therefore judge by the apps seen since the last poll, not by
    // the one in front now. The log names com.apple.keychainaccess first although it was activated
    // second, so the names do not follow the order of activation.
    simulated.workspace.activate(vault.processIdentifier);
    simulated.workspace.activate(keys.processIdentifier);
    simulated.pasteboard.setString("secret");
    simulated.workspace.activate(editor.processIdentifier);
    tick();
    EXPECT_TRUE(store->items().empty());
    EXPECT_TRUE(simulated.log.contains(
        "clipboard", "copy not recorded: com.apple.keychainaccess,org.keepassxc.KeePassXC was in front"));

    // The excluded apps counted for the poll that saw their copy and no longer. With the editor in
    // front since then, the next copy is recorded.
    copyText("fine");
    EXPECT_EQ(previews(), std::vector<std::string>{"fine"});
}

TEST_F(ClipboardStoreTest, ChoosingWritesTheItemWithTheMarkerAndPastesAMomentLater) {
    openStore();
    simulated.pasteboard.set({entry(PasteboardType::string, bytes("rich")),
                              entry(PasteboardType::rtf, bytes("{\\rtf1}")),
                              entry(PasteboardType::html, bytes("<b>rich</b>"))});
    tick();
    // Puts a minute between the two copies, so that their order in the list, newest first, is
    // certain.
    simulated.clock.advance(60);
    copyText("plain");
    ASSERT_EQ(previews(), (std::vector<std::string>{"plain", "rich"}));

    // A copy of the item, not a reference into items(): choosing moves the item to the top and
    // replaces the list while it is still in use.
    const ClipboardItem rich = store->items()[1];
    store->choose(rich, false, close());
    EXPECT_EQ(simulated.pasteboard.contents(),
              (std::vector<PasteboardData>{entry(PasteboardType::string, bytes("rich")),
                                           entry(PasteboardType::rtf, bytes("{\\rtf1}")),
                                           entry(PasteboardType::html, bytes("<b>rich</b>")),
                                           entry(PasteboardMarkers::fromHistory, {})}));
    EXPECT_EQ(previews(), (std::vector<std::string>{"rich", "plain"})) << "the chosen item moves to the top";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
    // The two advances bracket the delay before the keystroke: nothing is pressed after 0.1 s, and
    // the paste has come by 0.1 + 0.06 = 0.16 s. The pasteboard is written and the panel closed
    // before any of this time passes.
    simulated.mainQueue.advance(0.1);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
    simulated.mainQueue.advance(0.06);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 1);

    tick();
    EXPECT_EQ(store->items().size(), 2u) << "a write-back is never recorded again";

    // With direct pasting off, the item is still written but no keystroke follows. Index 1 is now
    // "plain", because choosing "rich" put that on top. The count stays at the 1 left by the first
    // choice, even after a full second.
    settings.clipboardPasteDirectly = false;
    store->choose(store->items()[1], true, close());
    EXPECT_EQ(simulated.pasteboard.contents(),
              (std::vector<PasteboardData>{entry(PasteboardType::string, bytes("plain")),
                                           entry(PasteboardMarkers::fromHistory, {})}));
    simulated.mainQueue.advance(1);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 1);
}

// The paste keystroke is a synthetic keystroke, which needs the Accessibility permission: without
// it the chosen item is only written to the pasteboard; once the permission is granted the
// keystroke follows again.
TEST_F(ClipboardStoreTest, WithoutTheAccessibilityPermissionTheItemIsWrittenButNotPasted) {
    openStore();
    copyText("chosen");
    // Taken away after the store has opened and given back further down on the same store. The
    // permission must be looked up for each paste; a value remembered from the start would fail
    // one half of this test.
    simulated.accessibility.trusted = false;
    store->choose(store->items()[0], false, close());
    simulated.mainQueue.advance(1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(simulated.pasteboard.contents(),
              (std::vector<PasteboardData>{entry(PasteboardType::string, bytes("chosen")),
                                           entry(PasteboardMarkers::fromHistory, {})}));
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
    EXPECT_TRUE(
        simulated.log.contains("clipboard", "paste not pressed: the Accessibility permission is missing"));

    simulated.accessibility.trusted = true;
    store->choose(store->items()[0], false, close());
    simulated.mainQueue.advance(1);
    EXPECT_EQ(simulated.keyboardEvents.pastes, 1);
}

// A terminal takes its own paste keystroke; the item then also goes on the primary selection, which
// xterm's Shift+Insert pastes. Other windows get Ctrl+V and the primary selection is left alone.
TEST_F(ClipboardStoreTest, PastingIntoATerminalUsesItsKeyAndThePrimarySelection) {
    openStore();
    copyText("ls -l");
    const std::vector<PasteboardData> written{entry(PasteboardType::string, bytes("ls -l")),
                                              entry(PasteboardMarkers::fromHistory, {})};
    using host::PasteKey;
    for (const PasteKey key : {PasteKey::controlV, PasteKey::controlShiftV, PasteKey::shiftInsert}) {
        SCOPED_TRACE(static_cast<int>(key));
        // Both records are emptied in each round. Otherwise the primary selection written for one
        // terminal key could pass for the next, and the list of pressed keys would grow beyond the
        // single key expected.
        simulated.pasteboard.primary.clear();
        simulated.keyboardEvents.pasteKeys.clear();
        simulated.keyboardEvents.focusedPasteKey = key;
        store->choose(store->items()[0], false, close());
        simulated.mainQueue.advance(1);
        EXPECT_EQ(simulated.keyboardEvents.pasteKeys, std::vector<PasteKey>{key});
        EXPECT_EQ(simulated.pasteboard.contents(), written);
        EXPECT_EQ(simulated.pasteboard.primary,
                  key == PasteKey::controlV ? std::vector<PasteboardData>{} : written);
    }
}

TEST_F(ClipboardStoreTest, PicturesAndFilesAreWrittenInTheirOwnForms) {
    const ClipboardContent picture{.png = ClipboardBytes{1, 2, 3}};
    EXPECT_EQ(ClipboardStore::pasteboardContents(picture, true),
              (std::vector<PasteboardData>{entry(PasteboardType::png, {1, 2, 3}),
                                           entry(PasteboardMarkers::fromHistory, {})}));
    const ClipboardContent files{.filePaths = std::vector<std::string>{"/tmp/a b.txt", "/home/u/ä"}};
    // Paths become percent-encoded file URLs: the space turns into %20 and ä, two bytes in UTF-8,
    // into %C3%A4, while the slashes stay. Each line ends in CR LF, the last one too. The empty
    // marker entry comes after the content, as it does for pictures.
    EXPECT_EQ(ClipboardStore::pasteboardContents(files, false),
              (std::vector<PasteboardData>{
                  entry(PasteboardType::uriList, bytes("file:///tmp/a%20b.txt\r\nfile:///home/u/%C3%A4\r\n")),
                  entry(PasteboardMarkers::fromHistory, {})}));
}

TEST_F(ClipboardStoreTest, AnItemWhoseRowIsGoneChangesNothing) {
    openStore();
    copyText("gone");
    const ClipboardItem item = store->items()[0];
    // Deletes the row behind the store's back, through a second repository with the same key. The
    // store's list still shows the item, as a panel would that was open when the row went away.
    ClipboardRepository{dbQueue, ClipboardCrypto(*simulated.keychain.item(keyService, keyAccount))}
        .deleteItem(item.id);
    // Counting writes is stricter than comparing contents, since writing the same text again would
    // leave the contents equal.
    const int writes = simulated.pasteboard.writeCount();

    store->choose(item, false, close());
    store->copy(item);
    simulated.mainQueue.advance(1);
    EXPECT_EQ(simulated.pasteboard.writeCount(), writes);
    EXPECT_EQ(closes, 0) << "the panel stays open";
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
}

// A row whose content no longer opens (damaged on disk) is no item to write: the pasteboard and the
// list stay as they are and the log says why, in the item's own words.
TEST_F(ClipboardStoreTest, AChosenItemWhoseContentDoesNotOpenIsLoggedAndNothingIsWritten) {
    openStore();
    copyText("damaged");
    const ClipboardItem item = store->items()[0];
    // Replaces the sealed content with a single byte and leaves the rest of the row alone. The
    // preview can still be listed, so the damage first shows when the item is chosen and its
    // content is read.
    dbQueue->write([id = item.id](SQLite::Database& db) {
        SQLite::Statement damage(db, "UPDATE clipboard_items SET content = X'00' WHERE id = ?");
        damage.bind(1, static_cast<std::int64_t>(id));
        damage.exec();
    });
    const int writes = simulated.pasteboard.writeCount();

    store->choose(item, false, close());
    simulated.mainQueue.advance(1);
    EXPECT_EQ(simulated.pasteboard.writeCount(), writes);
    EXPECT_EQ(closes, 0) << "the panel stays open";
    EXPECT_EQ(simulated.keyboardEvents.pastes, 0);
    EXPECT_EQ(store->items(), std::vector<ClipboardItem>{item});
    EXPECT_TRUE(simulated.log.contains(
        "clipboard",
        "could not read a chosen item: The clipboard item is damaged: it is too short to hold sealed data."));
}

TEST_F(ClipboardStoreTest, PinDeleteAndPruning) {
    openStore();
    for (const char* text : {"one", "two", "three"}) {
        copyText(text);
        simulated.clock.advance(10);
    }
    // The list reads three, two, one, so index 2 is the oldest copy. Pinned, it goes ahead of the
    // newer ones.
    store->togglePin(store->items()[2]);
    EXPECT_EQ(previews(), (std::vector<std::string>{"one", "three", "two"}));
    EXPECT_TRUE(store->items()[0].isPinned);

    // The limit of 1 counts unpinned items: "one" stays because it is pinned, "three" fills the
    // single place and "two" is pruned. The assignment sends no signal, so refresh is what applies
    // it.
    settings.clipboardMaxItems = 1;
    store->refresh();
    EXPECT_EQ(previews(), (std::vector<std::string>{"one", "three"})) << "pinned items are never pruned";

    // A pin protects from pruning, not from deletion: index 0 is the pinned "one".
    store->deleteItem(store->items()[0]);
    EXPECT_EQ(previews(), std::vector<std::string>{"three"});
}

// Whatever the keyring answers short of "no such item", the history stays closed: no key is made,
// no row is deleted, nothing is recorded, and the user reads what to do, never a raw status.
TEST_F(ClipboardStoreTest, AKeyringFailureKeepsTheHistoryClosedAndEveryRow) {
    const struct {
        host::KeychainStatus status;
        const char* says;
    } cases[] = {
        {host::KeychainStatus::interactionNotAllowed, "Unlock the keyring"},
        {host::KeychainStatus::userCanceled, "Unlock the keyring"},
        {host::KeychainStatus::authFailed, "Allow access"},
        {host::KeychainStatus::notAvailable, "Start your desktop's keyring service"},
        {host::KeychainStatus::noDefaultKeychain, "Create a keyring"},
        {host::KeychainStatus::internalComponent, "Quit Corvella and open it again"},
        {static_cast<host::KeychainStatus>(-67671), "Quit Corvella and open it again"},
    };
    // Sealed under a key that the keychain does not hold. Were a refused read taken for a missing
    // key, the store would make a new one and empty the table, and the row count would drop to 0.
    ClipboardRepository earlier{dbQueue, ClipboardCrypto(ClipboardCrypto::newKey())};
    earlier.add(ClipboardContent{.text = "kept"}, ClipboardPreview("kept"), std::nullopt, Date{1000});
    for (const auto& c : cases) {
        const auto number = static_cast<std::int32_t>(c.status);
        SCOPED_TRACE(number);
        simulated.keychain.failCopy(c.status);
        makeStore();
        // Must be attached between making and starting the store, since the failure is announced
        // during the start.
        QSignalSpy failureChanged(store.get(), &ClipboardStore::failureChanged);
        store->start();
        simulated.mainQueue.runUntilIdle();
        ASSERT_TRUE(store->failure());
        EXPECT_NE(store->failure()->find(c.says), std::string::npos) << *store->failure();
        EXPECT_EQ(store->failure()->find(std::to_string(number)), std::string::npos) << *store->failure();
        EXPECT_EQ(failureChanged.count(), 1);
        EXPECT_FALSE(store->isOpen());
        EXPECT_FALSE(store->watcher().isRunning());
        copyText("lost");
        EXPECT_TRUE(store->items().empty());
        EXPECT_EQ(rowCount(), 1);
    }
    // Nothing but reads: no key was added, none deleted.
    for (const auto& request : simulated.keychain.requests())
        EXPECT_EQ(request.operation, host::SimulatedKeychain::Operation::copy);
    EXPECT_TRUE(simulated.log.contains("clipboard", "clipboard key unavailable: "));
}

// The failure is a sentence in the language chosen now, looked up each time it is read.
TEST_F(ClipboardStoreTest, TheFailureFollowsTheLanguageChosenNow) {
    simulated.keychain.failCopy(host::KeychainStatus::interactionNotAllowed);
    makeStore().start();
    simulated.mainQueue.runUntilIdle();
    ASSERT_TRUE(store->failure());
    const std::string english = *store->failure();
    // The same store with the same failure, neither started again nor asked to open. Just the
    // language preference changes, so a sentence stored when the failure happened would stay
    // English and fail here.
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    ASSERT_TRUE(store->failure());
    EXPECT_NE(*store->failure(), english);
    EXPECT_NE(store->failure()->find("khoá"), std::string::npos) << *store->failure();
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    EXPECT_EQ(store->failure(), english);
}

// Every failure sentence is translated, names no raw status, and the damaged key names its item.
TEST(ClipboardStoreFailureTextTest, EveryKindHasItsOwnTranslatedSentence) {
    using Step = ClipboardStore::KeyFailure::Step;
    // Two statuses appear under both steps, because a keyring that is locked or absent needs other
    // words when opening than when clearing. The keyring kind is left out here and filled in by
    // the loop.
    const ClipboardStore::KeyFailure failures[] = {
        {Step::opening, host::KeychainStatus::interactionNotAllowed},
        {Step::opening, host::KeychainStatus::authFailed},
        {Step::opening, host::KeychainStatus::notAvailable},
        {Step::opening, host::KeychainStatus::noDefaultKeychain},
        {Step::opening, host::KeychainStatus::decode},
        {Step::opening, host::KeychainStatus::internalComponent},
        {Step::clearing, host::KeychainStatus::interactionNotAllowed},
        {Step::clearing, host::KeychainStatus::notAvailable},
    };
    const LocalizationBundle& english = AppLocale::bundle(AppLocale::en);
    const LocalizationBundle& vietnamese = AppLocale::bundle(AppLocale::vi);
    for (const auto keyring : {host::KeyringKind::desktopKeyring, host::KeyringKind::kdeWallet}) {
        const bool wallet = keyring == host::KeyringKind::kdeWallet;
        SCOPED_TRACE(wallet ? "KDE Wallet" : "desktop keyring");
        // Started afresh for each keyring kind. Sentences must differ within one kind, but a
        // failure that names no keyring may read the same in both.
        std::set<QString> seen;
        for (auto failure : failures) {
            failure.keyring = keyring;
            const auto number = static_cast<std::int32_t>(failure.status);
            SCOPED_TRACE(number);
            const QString text = ClipboardStore::failureText(failure, english);
            EXPECT_TRUE(seen.insert(text).second) << text.toStdString();
            EXPECT_FALSE(text.contains(QString::number(number)));
            const QString translated = ClipboardStore::failureText(failure, vietnamese);
            EXPECT_NE(translated.toStdString(), text.toStdString()) << "untranslated";
            // Each desktop's user is sent to that desktop's own keyring, and only there (a failure
            // the keyring cannot help with names none).
            if (failure.status == host::KeychainStatus::internalComponent)
                continue;
            // Comparing with wallet checks both directions: a KDE Wallet user must see it named,
            // and a user of another keyring must not.
            EXPECT_EQ(text.contains(QStringLiteral("KDE Wallet")) ||
                          text.contains(QStringLiteral("KDE wallet")),
                      wallet)
                << text.toStdString();
            EXPECT_EQ(translated.contains(QStringLiteral("KDE")), wallet) << translated.toStdString();
            EXPECT_FALSE(wallet && text.contains(QStringLiteral("passwords app"))) << text.toStdString();
        }
    }
    const QString damaged =
        ClipboardStore::failureText({Step::opening, host::KeychainStatus::decode}, english);
    EXPECT_TRUE(damaged.contains(QStringLiteral("com.morvantelsie.corvella.clipboard")));
    EXPECT_TRUE(ClipboardStore::failureText({Step::opening, host::KeychainStatus::decode}, vietnamese)
                    .contains(QStringLiteral("com.morvantelsie.corvella.clipboard")));
}

TEST_F(ClipboardStoreTest, ClearingWhenTheKeychainRefusesKeepsRecordingWithTheOldKey) {
    openStore();
    copyText("pinned");
    store->togglePin(store->items()[0]);
    copyText("other");
    const auto oldKey = simulated.keychain.item(keyService, keyAccount);

    // Refuses the deletion of the key but not of the rows. Clearing therefore empties the table,
    // the pinned row included, and the store stays open under the key it has. Unlike a failed
    // opening, this failure does not stop recording.
    simulated.keychain.failDelete(host::KeychainStatus::authFailed);
    store->clearHistory();
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(store->items().empty());
    ASSERT_TRUE(store->failure());
    EXPECT_NE(store->failure()->find("goes on with its old key"), std::string::npos) << *store->failure();
    EXPECT_TRUE(simulated.log.contains("clipboard", "clipboard key not deleted: "));
    EXPECT_EQ(simulated.keychain.item(keyService, keyAccount), oldKey);

    copyText("still recorded");
    EXPECT_EQ(previews(), std::vector<std::string>{"still recorded"});
}

TEST_F(ClipboardStoreTest, ClearingMakesANewKeyAndDoesNotRecordWhatIsOnThePasteboard) {
    openStore();
    copyText("before");
    const auto oldKey = simulated.keychain.item(keyService, keyAccount);

    // Set without a tick, so the watcher has not seen this text when the history is cleared.
    // Recording it at a later poll would bring back something from before the clearing.
    simulated.pasteboard.setString("on the pasteboard while clearing");
    store->clearHistory();
    EXPECT_TRUE(store->items().empty());
    // The list is empty as soon as clearHistory returns, but the new key is read through the lane
    // and the main queue. The store is open again after this run.
    simulated.mainQueue.runUntilIdle();
    EXPECT_TRUE(store->isOpen());
    EXPECT_NE(simulated.keychain.item(keyService, keyAccount), oldKey);
    tick();
    EXPECT_TRUE(store->items().empty());
    EXPECT_EQ(rowCount(), 0);

    copyText("after");
    EXPECT_EQ(previews(), std::vector<std::string>{"after"});
}

TEST_F(ClipboardStoreTest, OneOpeningAtATimeAndACopyMadeMeanwhileIsNotRecorded) {
    holdKeyReads = true;
    makeStore();
    store->start();
    simulated.mainQueue.runUntilIdle();
    // A second start during an opening must not queue another key read, so the held lane still has
    // exactly one.
    store->start();
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(heldKeyReads.size(), 1u);
    EXPECT_TRUE(store->isStarting());

    simulated.pasteboard.setString("while the key loads");
    tick();
    heldKeyReads.runNext();
    simulated.mainQueue.runUntilIdle();
    EXPECT_TRUE(store->isOpen());
    // This poll comes after the opening, with the text still on the pasteboard. It must count as
    // already seen. A store started with startOnFirstUse differs: it keeps the copies made while
    // its key loads.
    tick();
    EXPECT_TRUE(store->items().empty());
}

TEST_F(ClipboardStoreTest, ClearingDuringAnOpeningDropsTheOlderKeyRead) {
    holdKeyReads = true;
    simulated.keychain.setItem(keyService, keyAccount, ClipboardCrypto::newKey());
    makeStore();
    store->start();
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(heldKeyReads.size(), 1u);
    // The first read happens before the clearing, so it would bring back the deleted key.
    heldKeyReads.runNext();

    // The order matters: the first read has run, but the main queue has not since, so the store
    // has not yet taken its result. Clearing now makes that result outdated, and one new read is
    // queued in its place.
    store->clearHistory();
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(heldKeyReads.size(), 1u);
    heldKeyReads.runNext();
    simulated.mainQueue.runUntilIdle();
    EXPECT_TRUE(store->isOpen());
    EXPECT_TRUE(simulated.keychain.item(keyService, keyAccount));

    copyText("once");
    EXPECT_EQ(previews(), std::vector<std::string>{"once"}) << "one running watcher records a copy once";
}

// Started for its first use, the store watches without asking the keyring. The first copy reads
// the key once; copies made while it loads are recorded in their order once the history is open,
// after the rows already there.
TEST_F(ClipboardStoreTest, TheFirstCopyReadsTheKeyAndTheCopiesMadeWhileItLoadsAreRecorded) {
    holdKeyReads = true;
    const SecretBytes key = ClipboardCrypto::newKey();
    simulated.keychain.setItem(keyService, keyAccount, key);
    // Dated a minute back, so the row sorts below the copies made during the test.
    ClipboardRepository{dbQueue, ClipboardCrypto(key)}.add(ClipboardContent{.text = "kept"},
                                                           ClipboardPreview("kept"), std::nullopt,
                                                           simulated.clock.now().addingSeconds(-60));
    makeStore().startOnFirstUse();
    simulated.mainQueue.runUntilIdle();
    tick();
    EXPECT_TRUE(store->isWaitingForFirstUse());
    EXPECT_TRUE(store->watcher().isRunning());
    EXPECT_FALSE(store->isOpen());
    EXPECT_EQ(heldKeyReads.size(), 0u) << "no key read before the first use";
    EXPECT_TRUE(simulated.keychain.requests().empty());

    copyText("first");
    // Running the main queue here does not finish the key read, which stays in the held lane. The
    // second copy thus falls within the loading, where it must wait with the first and not start a
    // read of its own.
    simulated.mainQueue.runUntilIdle();
    copyText("second");
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(heldKeyReads.size(), 1u) << "one key read for both copies";
    EXPECT_FALSE(store->isWaitingForFirstUse());
    heldKeyReads.runNext();
    simulated.mainQueue.runUntilIdle();
    ASSERT_TRUE(store->isOpen());
    EXPECT_EQ(previews(), (std::vector<std::string>{"second", "first", "kept"}));
    EXPECT_EQ(rowCount(), 3);

    copyText("third");
    EXPECT_EQ(previews(), (std::vector<std::string>{"third", "second", "first", "kept"}))
        << "one watcher records a copy once";
    // Does nothing once the history is open, so a caller need not check the state first.
    store->openIfWaiting();
    simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(heldKeyReads.size(), 0u) << "an open history reads no key again";
}

// Shown before any copy, the history reads its key then. A key that cannot be read closes it as
// at a start: the copies seen are dropped and the keyring is not asked again, neither when the
// history is shown again nor at the next copy.
TEST_F(ClipboardStoreTest, ShowingTheHistoryReadsTheKeyAndAFailedReadIsNotTriedAgain) {
    enum class FirstUse { shown, refreshed, copied };
    struct Case {
        const char* name;
        FirstUse firstUse;
    };
    for (const Case c :
         {Case{"shown first", FirstUse::shown},
          Case{"refreshed first, as a panel does before it shows the history", FirstUse::refreshed},
          Case{"copied first", FirstUse::copied}}) {
        SCOPED_TRACE(c.name);
        const bool copyFirst = c.firstUse == FirstUse::copied;
        simulated.keychain.failCopy(host::KeychainStatus::interactionNotAllowed);
        makeStore().startOnFirstUse();
        simulated.mainQueue.runUntilIdle();
        // Taken anew in each round because requests add up over the loop. The difference of 1
        // shows that the first use asked the keychain once.
        const std::size_t before = simulated.keychain.requests().size();
        if (c.firstUse == FirstUse::copied)
            copyText("lost");
        else if (c.firstUse == FirstUse::refreshed)
            store->refresh();
        else
            store->openIfWaiting();
        simulated.mainQueue.runUntilIdle();
        EXPECT_EQ(simulated.keychain.requests().size(), before + 1);
        ASSERT_TRUE(store->failure());
        EXPECT_FALSE(store->isOpen());
        EXPECT_FALSE(store->watcher().isRunning());
        EXPECT_EQ(simulated.log.contains("clipboard", "1 copy(ies) not recorded: the history could not open"),
                  copyFirst);

        // After the failure the store no longer waits for a first use, so showing the history asks
        // for nothing. The copy goes unseen because the watcher has stopped, and the request count
        // stays at before + 1.
        store->openIfWaiting();
        copyText("also lost");
        simulated.mainQueue.runUntilIdle();
        EXPECT_EQ(simulated.keychain.requests().size(), before + 1);
        EXPECT_TRUE(store->items().empty());
        EXPECT_EQ(rowCount(), 0);
    }
}
