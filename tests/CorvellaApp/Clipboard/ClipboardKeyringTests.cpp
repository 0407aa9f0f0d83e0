// The clipboard history over the real desktop keyring: gnome-keyring-daemon on a private bus, a
// real database file, and the store started, stopped and started again as the program would be.
#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Linux/DBus/LinuxKeychain.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

class ClipboardKeyringTest : public ::testing::Test {
protected:
    host::SimulatedHost& simulated = test::simulatedHost();
    test::PrivateKeyring keyring;
    test::TemporaryDirectory folder;
    host::LinuxKeychain keychain;
    const std::string password = "correct horse";
    test::FakeSettingsSource settings;
    std::unique_ptr<ClipboardStore> store;

    void SetUp() override {
        if (!keyring.unavailableReason().empty())
            GTEST_SKIP() << keyring.unavailableReason();
        simulated.workspace.activate(simulated.workspace.launch("org.example.Editor").processIdentifier);
    }
    void TearDown() override { store.reset(); }

    // Starts the history as a launch of the program does, over the same database file each time:
    // opened at once, or at its first use.
    ClipboardStore& startStore(bool onFirstUse = false) {
        store.reset();
        ClipboardStore::Dependencies dependencies = test::clipboardStoreDependencies(simulated, &keychain);
        dependencies.dbQueue = AppDatabase(folder.databasePath()).dbQueue();
        store = std::make_unique<ClipboardStore>(settings, std::move(dependencies));
        if (onFirstUse)
            store->startOnFirstUse();
        else
            store->start();
        simulated.mainQueue.runUntilIdle();
        return *store;
    }
    void restartKeyring(bool unlocked) {
        keyring.stop();
        ASSERT_TRUE(keyring.start(unlocked ? std::optional(password) : std::nullopt));
    }
    void copyText(std::string_view text) {
        simulated.pasteboard.setString(text);
        simulated.mainQueue.advance(PasteboardWatcher::interval);
    }
    std::int64_t rowCount() const {
        SQLite::Database db(folder.databasePath().string());
        return db.execAndGet("SELECT COUNT(*) FROM clipboard_items").getInt64();
    }
    std::vector<std::string> previews() const {
        std::vector<std::string> texts;
        for (const auto& item : store->items())
            texts.push_back(item.preview.text);
        return texts;
    }
    // Records two copies in a history opened over an unlocked login keyring.
    void recordTwoCopies() {
        ASSERT_TRUE(keyring.start(password));
        ASSERT_TRUE(startStore().isOpen()) << store->failure().value_or("");
        copyText("first");
        copyText("second");
        ASSERT_EQ(previews(), (std::vector<std::string>{"second", "first"}));
        store.reset();
    }
    // The history stays closed, with a failure the user can act on, and the rows are kept.
    void expectClosedWithRowsKept(std::int64_t rows) {
        EXPECT_FALSE(store->isOpen());
        EXPECT_TRUE(store->items().empty());
        EXPECT_FALSE(store->watcher().isRunning());
        // failure() answers a copy each time: the text is held once, so that both ends of the
        // range are of the same string.
        const std::optional<std::string> failure = store->failure();
        ASSERT_TRUE(failure);
        EXPECT_TRUE(
            std::none_of(failure->begin(), failure->end(), [](char c) { return c >= '0' && c <= '9'; }))
            << "no raw status: " << *failure;
        EXPECT_EQ(rowCount(), rows);
    }
};

} // namespace

TEST_F(ClipboardKeyringTest, TheHistoryOpensWithTheSameKeyAfterTheKeyringRestarts) {
    recordTwoCopies();
    restartKeyring(true);
    startStore();
    ASSERT_TRUE(store->isOpen()) << store->failure().value_or("");
    EXPECT_EQ(previews(), (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(store->failure());
    EXPECT_TRUE(simulated.log.contains("clipboard", "clipboard history ready: 2 items"));
}

// Started for its first use, as a launch starts it, the history leaves the keyring alone until
// the first copy; that copy reads (here: makes and stores) the key, and the next launch opens the
// history with it.
TEST_F(ClipboardKeyringTest, TheFirstCopyMakesTheKeyInTheKeyringAndTheNextStartOpensWithIt) {
    ASSERT_TRUE(keyring.start(password));
    startStore(/*onFirstUse=*/true);
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(keychain.copyGenericPassword(std::string(ClipboardKeyStore::service),
                                              std::string(ClipboardKeyStore::account)))
        << "no key before the first copy";
    copyText("first");
    simulated.mainQueue.runUntilIdle();
    ASSERT_TRUE(store->isOpen()) << store->failure().value_or("");
    EXPECT_EQ(previews(), std::vector<std::string>{"first"});
    EXPECT_TRUE(keychain.copyGenericPassword(std::string(ClipboardKeyStore::service),
                                             std::string(ClipboardKeyStore::account)));

    startStore();
    ASSERT_TRUE(store->isOpen()) << store->failure().value_or("");
    EXPECT_EQ(previews(), std::vector<std::string>{"first"});
}

// The login start of the report: the login keyring is locked and its unlock prompt dismissed.
TEST_F(ClipboardKeyringTest, ALockedKeyringLeavesTheHistoryClosedAndEveryRowKept) {
    recordTwoCopies();
    restartKeyring(false);
    startStore();
    expectClosedWithRowsKept(2);
    EXPECT_EQ(*store->failure(),
              ClipboardStore::failureText(*store->keyFailure(), AppLocale::bundle()).toStdString());
    EXPECT_EQ(store->keyFailure()->status, host::KeychainStatus::userCanceled);
    EXPECT_TRUE(simulated.log.contains("clipboard", "clipboard key unavailable: "));
    copyText("while locked");
    EXPECT_EQ(rowCount(), 2);

    // Unlocked at the next start, the same key opens the same rows.
    restartKeyring(true);
    startStore();
    ASSERT_TRUE(store->isOpen()) << store->failure().value_or("");
    EXPECT_EQ(previews(), (std::vector<std::string>{"second", "first"}));
}

// A history whose keyring is gone (a fresh keyring daemon, say) keeps its rows: no keyring is made
// behind the user's back, no key, and nothing is deleted.
TEST_F(ClipboardKeyringTest, AFreshKeyringWithoutADefaultOneCreatesNothingAndDeletesNoRow) {
    recordTwoCopies();
    keyring.stop();
    std::filesystem::remove_all(keyring.keyringsFolder());
    ASSERT_TRUE(keyring.start(std::nullopt));
    startStore();
    expectClosedWithRowsKept(2);
    EXPECT_EQ(store->keyFailure()->status, host::KeychainStatus::noDefaultKeychain);
    EXPECT_TRUE(keyring.keyringFiles().empty());
}
