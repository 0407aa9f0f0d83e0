/*
 * Drives the clipboard settings page through its real widgets over a simulated host. `showPage`
 * opens the store when needed and builds a page, and the tests then find widgets by object name,
 * click them, and read the settings, the store and the labels. Changes travel from a widget to the
 * settings source and from there to the store and back to the page, so the tests count saves and
 * signals as well as values. Host conditions that shape the page, such as a failing keychain, are
 * set before it is built.
 */
#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/Clipboard/ClipboardSettingsView.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Widgets/ExcludedAppsList.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/support/AppRig.h"
#include "tests/support/ScopedInterfaceLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace corvella;

namespace {

// The page is a member, so it outlives the locals of a test body; a test that lends it a local
// object has to reset it before that object goes.
class ClipboardSettingsViewTest : public test::ClipboardStoreFixture {
protected:
    std::unique_ptr<ClipboardSettingsView> page;

    // Opens the store only if the test hasn't, so settings and keychain failures meant for the
    // opening must be set earlier. A further call replaces the page, and widget pointers taken
    // from the old one are then dead.
    ClipboardSettingsView& showPage(HotKeyManager* hotKeys = nullptr,
                                    const Permissions* permissions = nullptr) {
        if (!store)
            openStore();
        page = std::make_unique<ClipboardSettingsView>(*store, hotKeys, simulated.mainQueue, nullptr,
                                                       permissions);
        page->show();
        return *page;
    }
    // Gives null when no widget of that type has the name, which the tests use to check that a row
    // or note was not made.
    template <class T> T* child(const char* name) const {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    // Setting the index in code doesn't emit `activated`, which Qt keeps for a choice by the user,
    // so it is emitted by hand to act as a real pick.
    void choose(QComboBox* picker, int index) {
        picker->setCurrentIndex(index);
        picker->activated(index);
    }
};

} // namespace

TEST_F(ClipboardSettingsViewTest, LoweringKeepPrunesAtOnceAndEverKeepsEveryAge) {
    settings.clipboardMaxItems = 1000;
    openStore();
    for (int i = 0; i < 130; ++i)
        addText("item " + std::to_string(i), i * 86400.0);
    // Rows added by `addText` show in the store only after a refresh, which here also applies the
    // limit of 30 days: ages 0 to 30 days stay, 31 rows.
    store->refresh();
    // The last item is the oldest one left, 30 days old; pinning it moves it to the front and
    // takes it out of the count limit tested below.
    store->togglePin(store->items().back());
    showPage();
    EXPECT_EQ(store->items().size(), 31u) << "the 30-day default already applies; 30 days old is kept";

    choose(child<QComboBox>("clipboardForPicker"), 3); // Ever
    EXPECT_EQ(settings.clipboardMaxDays, 0);
    EXPECT_EQ(store->items().size(), 31u) << "rows already pruned stay gone";
    // At 400 days these rows would fall to any of the limits in days the page test uses, so all
    // 120 staying shows that 0 means no limit: 31 + 120 = 151.
    for (int i = 0; i < 120; ++i)
        addText("old " + std::to_string(i), 400 * 86400.0 + i);
    store->refresh();
    EXPECT_EQ(store->items().size(), 151u);

    // Of the 151 rows one is pinned and 150 are not, so 50 go and 101 stay; no refresh is called,
    // the choice alone prunes.
    choose(child<QComboBox>("clipboardKeepPicker"), 0); // 100 items
    EXPECT_EQ(settings.clipboardMaxItems, 100);
    EXPECT_EQ(store->items().size(), 101u) << "100 unpinned items and the pinned one";
    EXPECT_TRUE(store->items().front().isPinned);
}

// A limit is changed through the settings source and saved there once; the store prunes by it at
// once, whichever part of the program changed it, and a change of anything else prunes nothing.
TEST_F(ClipboardSettingsViewTest, AChangedLimitIsSavedOnceAndPrunesTheStoreAtOnce) {
    settings.clipboardMaxItems = 1000;
    // Without an age limit all 130 rows stay, so the count limit is the only thing that can remove
    // rows in the first part.
    settings.clipboardMaxDays = 0;
    openStore();
    for (int i = 0; i < 130; ++i)
        addText("item " + std::to_string(i), i * 86400.0);
    store->refresh();
    ASSERT_EQ(store->items().size(), 130u);
    // Made after the refresh, so the signals of the first load are not in its count.
    QSignalSpy itemsChanged(store.get(), &ClipboardStore::itemsChanged);

    // With no clipboard page made.
    AppSettings lowered = settings;
    lowered.clipboardMaxItems = 100;
    changeSettings(lowered);
    EXPECT_EQ(settingsSource.saves, 1);
    EXPECT_EQ(store->items().size(), 100u);
    EXPECT_EQ(itemsChanged.count(), 1);

    // On the page, with the history list open too.
    showPage();
    // With the list as a second listener to the store, one choice must still give one save and one
    // change signal.
    ClipboardListView list(*store, [] {});
    for (int i = 0; i < 20; ++i)
        addText("old " + std::to_string(i), 200 * 86400.0 + i);
    // The 100 rows left are 0 to 99 days old; 90 days keeps ages 0 to 90, which is 91 rows, and
    // the twenty at 200 days go too.
    choose(child<QComboBox>("clipboardForPicker"), 2); // 90 days
    EXPECT_EQ(settings.clipboardMaxDays, 90);
    EXPECT_EQ(settingsSource.saves, 2);
    EXPECT_EQ(store->items().size(), 91u) << "up to 90 days old; the older rows added since are gone too";
    EXPECT_EQ(itemsChanged.count(), 2);

    // Puts a row in the database that the store hasn't read. If the paste setting made the store
    // refresh, the count below would be 92.
    addText("new");
    child<QCheckBox>("clipboardPasteToggle")->click();
    EXPECT_EQ(settingsSource.saves, 3);
    EXPECT_EQ(store->items().size(), 91u) << "no limit changed: the new row waits for the next refresh";
}

TEST_F(ClipboardSettingsViewTest, PickersShowTheStoredLimitsAndNothingForOthers) {
    settings.clipboardMaxItems = 250;
    settings.clipboardMaxDays = 90;
    showPage();
    // 250 is not among the choices, so the picker shows none of them instead of a near one, which
    // would misstate the stored limit.
    EXPECT_EQ(child<QComboBox>("clipboardKeepPicker")->currentIndex(), -1);
    EXPECT_EQ(child<QComboBox>("clipboardForPicker")->currentText(), "90 days");
    // The change comes from outside the page while it is open, so the picker must follow the
    // settings and not only read them when built.
    changeSettings([&] {
        AppSettings next = settings;
        next.clipboardMaxItems = 1000;
        return next;
    }());
    EXPECT_EQ(child<QComboBox>("clipboardKeepPicker")->currentText(), "1,000 items");
    EXPECT_EQ(ClipboardSettingsView::optionIndex(ClipboardSettingsView::forOptions(), 0), 3);
}

TEST_F(ClipboardSettingsViewTest, TheShortcutRowNeedsTheHotKeyManager) {
    showPage();
    EXPECT_FALSE(child<QWidget>("clipboardHotKeyRecorder"));
    EXPECT_TRUE(child<QCheckBox>("clipboardPasteToggle"));

    // Lives only in this test while the page holds a pointer to it, hence the reset at the end.
    HotKeyManager manager{{simulated.userDefaults, simulated.globalHotKeys, simulated.mainQueue},
                          [](HotKeyAction) {}};
    showPage(&manager);
    EXPECT_TRUE(child<QWidget>("clipboardHotKeyRecorder"));
    page.reset(); // before the manager it shows
}

TEST_F(ClipboardSettingsViewTest, WhereThePasteKeystrokeReachesOnlyX11AppsThePageSaysSo) {
    showPage();
    EXPECT_FALSE(child<QLabel>("clipboardPasteWaylandNote"));

    // The page is built anew after the switch, and the note is looked up on the new page.
    simulated.keyboardEvents.onlyX11Windows = true;
    showPage();
    auto* note = child<QLabel>("clipboardPasteWaylandNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains(QStringLiteral("only apps that run on X11")));
    // The toggle stays: pasting still works into the apps the keystroke reaches.
    EXPECT_TRUE(child<QCheckBox>("clipboardPasteToggle")->isEnabled());
    EXPECT_FALSE(note->text().contains(QStringLiteral("Log out")));

    // Where the desktop's way into every app is set up and comes with the next login, the note says so.
    simulated.systemSettings.waitsForLogin = true;
    // The sentence about logging in again is tested with both conditions set: access not granted
    // yet, and a setup that waits for the next login.
    simulated.accessibility.trusted = false;
    Permissions permissions(test::permissionsOf(simulated));
    showPage(nullptr, &permissions);
    EXPECT_TRUE(child<QLabel>("clipboardPasteWaylandNote")
                    ->text()
                    .endsWith(QStringLiteral("Log out and back in to finish setting up window tools.")));
    // `permissions` is a local that the page points to, so the page goes first.
    page.reset();
}

// Where other applications' windows cannot be seen, neither can the app a copy comes from: the list
// of apps never recorded says it may not hold.
TEST_F(ClipboardSettingsViewTest, WhereTheAppInFrontCannotBeKnownTheExcludedListSaysSo) {
    const struct {
        host::RunningApplicationsReach reach;
        bool said;
    } cases[] = {{host::RunningApplicationsReach::all, false},
                 {host::RunningApplicationsReach::launchedOnly, true},
                 {host::RunningApplicationsReach::none, true}};
    for (const auto& c : cases) {
        // Names the reach in a failure message, since the same checks run for each of the three
        // cases.
        SCOPED_TRACE(static_cast<int>(c.reach));
        simulated.workspace.reach = c.reach;
        showPage();
        auto* note = child<QLabel>("clipboardExcludedUnknownNote");
        // Compares presence with the expected answer, so a note that shows where it shouldn't
        // fails as well as a missing one.
        ASSERT_EQ(note != nullptr, c.said);
        if (note) {
            EXPECT_TRUE(
                note->text().startsWith("This desktop doesn't tell Corvella which app a copy comes from"));
        }
    }
    simulated.workspace.reach = host::RunningApplicationsReach::all;
}

TEST_F(ClipboardSettingsViewTest, TogglesWriteTheSettings) {
    showPage();
    // A click flips the box, so ending at false also shows that both settings start switched on.
    child<QCheckBox>("clipboardRecordToggle")->click();
    child<QCheckBox>("clipboardPasteToggle")->click();
    EXPECT_FALSE(settings.clipboardEnabled);
    EXPECT_FALSE(settings.clipboardPasteDirectly);
}

// Until the history has opened, the page says why the desktop may ask for the keyring password.
TEST_F(ClipboardSettingsViewTest, WhyTheKeyringIsAskedShowsUntilTheHistoryOpens) {
    // Set before the page, because `showPage` opens the store and the key is read then.
    simulated.keychain.failCopy(host::KeychainStatus::interactionNotAllowed);
    showPage();
    auto* notice = child<QLabel>("clipboardKeyringNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("keyring password")));

    // With the keychain answering again, clearing starts the history afresh. Its work goes through
    // the queue, so the queue must run dry before the store counts as open.
    simulated.keychain.failCopy(std::nullopt);
    store->clearHistory();
    simulated.mainQueue.runUntilIdle();
    ASSERT_TRUE(store->isOpen());
    // The same label is checked again without building a new page, so the page must react to the
    // store opening.
    EXPECT_FALSE(notice->isVisible());

    // Without a database the keyring is never asked, so there is nothing to explain.
    ClipboardStore withoutDatabase(settingsSource, {.keychain = simulated.keychain,
                                                    .pasteboard = simulated.pasteboard,
                                                    .workspace = simulated.workspace,
                                                    .mainQueue = simulated.mainQueue,
                                                    .clock = simulated.clock,
                                                    .keyboardEvents = simulated.keyboardEvents,
                                                    .accessibility = simulated.accessibility,
                                                    .log = simulated.log,
                                                    .keyLane = simulated.executor.pool()});
    ClipboardSettingsView other(withoutDatabase, nullptr, simulated.mainQueue);
    other.show();
    // The label exists on this page too and is only hidden; the parent is shown first because a
    // child of a hidden window is never visible.
    EXPECT_FALSE(other.findChild<QLabel*>(QStringLiteral("clipboardKeyringNotice"))->isVisible());
}

// On KDE the page names KDE Wallet, where the key is, and the failure sends the user to its own
// tools, never to another desktop's keyring.
TEST_F(ClipboardSettingsViewTest, OnKdeThePageNamesKdeWallet) {
    simulated.keychain.setKind(host::KeyringKind::kdeWallet);
    // Reading finds no key, so the store makes one and fails at adding it; that path leads to the
    // advice about creating a wallet.
    simulated.keychain.failAdd(host::KeychainStatus::noDefaultKeychain);
    showPage();
    auto* notice = child<QLabel>("clipboardKeyringNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("KDE Wallet"))) << notice->text().toStdString();
    EXPECT_FALSE(notice->text().contains(QStringLiteral("keyring"))) << notice->text().toStdString();
    const QString failure = child<QLabel>("clipboardFailureLabel")->text();
    EXPECT_TRUE(
        failure.contains(QStringLiteral("Create a wallet when KDE Wallet asks (or in KDE Wallet Manager)")))
        << failure.toStdString();
    EXPECT_FALSE(failure.contains(QStringLiteral("passwords app"))) << failure.toStdString();
}

TEST_F(ClipboardSettingsViewTest, ClearingAsksFirstAndTheFailureShowsUnderTheCaption) {
    // The translator the program installs at start, whose English has the plural forms.
    test::ScopedInterfaceLanguage::use("en");
    // The key can't be read, so the store stays closed: the failure is shown and there is nothing
    // the clear button could offer.
    simulated.keychain.failCopy(host::KeychainStatus::authFailed);
    showPage();
    auto* failure = child<QLabel>("clipboardFailureLabel");
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().contains(QString::fromStdString(*store->failure())));
    auto* clear = child<QPushButton>("clipboardClearButton");
    EXPECT_FALSE(clear->isEnabled());

    // Clearing deletes the unreadable key and starts the history afresh.
    simulated.keychain.failCopy(std::nullopt);
    store->clearHistory();
    simulated.mainQueue.runUntilIdle();
    EXPECT_FALSE(failure->isVisible());

    addText("pinned");
    store->refresh();
    // `items()[0]` is there only because of the refresh above. The item is pinned to show that
    // clearing takes pinned items as well.
    store->togglePin(store->items()[0]);
    EXPECT_TRUE(clear->isEnabled());
    // The first click only brings up the question; the items are deleted by the confirm button,
    // once the queue has run.
    clear->click();
    EXPECT_TRUE(page->isConfirmingClear());
    EXPECT_EQ(child<QLabel>("clipboardClearConfirmText")->text(), "Delete the 1 item, even if it is pinned?");
    child<QPushButton>("clipboardClearConfirm")->click();
    simulated.mainQueue.runUntilIdle();
    EXPECT_FALSE(page->isConfirmingClear());
    EXPECT_TRUE(store->items().empty());
}

TEST_F(ClipboardSettingsViewTest, TheExcludedListAddsNewApplicationsAndRemovesEveryCopy) {
    using List = ExcludedAppsList::Identifiers;
    // Order is kept and new names go to the end: "a" is there already, the second "b" is a repeat
    // and the empty name is dropped. Removing takes out both copies of "a".
    EXPECT_EQ(ExcludedAppsList::appending({"a"}, {"b", "a", "c", "b", ""}), (List{"a", "b", "c"}));
    EXPECT_EQ(ExcludedAppsList::removing({"a", "b", "a", "c"}, "a"), (List{"b", "c"}));

    simulated.workspace.installed = {{"org.keepassxc.KeePassXC", "KeePassXC", ""}};
    settings.clipboardExcludedApps = {"org.keepassxc.KeePassXC"};
    showPage();
    auto* list = child<ExcludedAppsList>("excludedAppsList");
    // One of the two is already excluded, so only the other is added, after the existing one, and
    // the list has two rows.
    list->addApplications({"org.example.Vault", "org.keepassxc.KeePassXC"});
    EXPECT_EQ(settings.clipboardExcludedApps, (List{"org.keepassxc.KeePassXC", "org.example.Vault"}));
    const auto rows = list->findChildren<QWidget*>(QStringLiteral("excludedAppRow"));
    ASSERT_EQ(rows.size(), 2);
    // The row shows the name of the installed application, while the setting keeps its identifier.
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("excludedAppLabel"))->text(), "KeePassXC");
    rows[0]->findChild<QToolButton*>(QStringLiteral("excludedAppRemoveButton"))->click();
    EXPECT_EQ(settings.clipboardExcludedApps, List{"org.example.Vault"});
}

TEST_F(ClipboardSettingsViewTest, ThePageAndTheListComeOutInVietnamese) {
    // The preference must be stored before the translator is installed, and both must come before
    // the page, whose texts are made when it is built.
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppLocale::installTranslator();
    showPage();
    EXPECT_EQ(child<QCheckBox>("clipboardRecordToggle")->text(), QStringLiteral("Ghi lại nội dung sao chép"));
    EXPECT_EQ(child<QComboBox>("clipboardKeepPicker")->itemText(2), QStringLiteral("1.000 mục"));
    {
        // The inner block ends the list view while the language is still Vietnamese, before the
        // switch back below.
        ClipboardListView list(*store, {});
        EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("clipboardMessageTitle"))->text(),
                  QStringLiteral("Hãy sao chép thứ gì đó, nó sẽ hiện ở đây."));
        EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("clipboardItemCount"))->text(),
                  QStringLiteral("0 mục"));
    }
    // The translator serves the whole process, so English is put back for the tests that follow.
    // The checks above are EXPECTs, which don't leave the test when they fail, so this is still
    // reached.
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
}
