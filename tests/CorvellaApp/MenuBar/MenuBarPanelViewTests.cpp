/*
 * Drives the whole menu bar panel the way a user would, by clicks, key presses and changes of
 * state underneath it, and checks what it shows and asks for. A test prepares the simulated host,
 * opens the models, then builds the view over them; what the models read on opening has to be set
 * before that. Later changes to simulated permissions or Stage Manager reach the panel only
 * through a refresh() of the model concerned. Actions the panel hands to its owner are recorded as
 * words in a list. The last two tests need no panel and check one helper function and one button
 * alone.
 */
#include "CorvellaApp/Clipboard/ClipboardListView.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/MenuBarPanelContent.h"
#include "CorvellaApp/MenuBar/MenuBarPanelView.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/QuickToggleButton.h"
#include "CorvellaApp/MenuBar/QuickTogglesView.h"
#include "CorvellaApp/MenuBar/ToolsTab.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shell/ShowMainWindowTab.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "tests/CorvellaApp/Clipboard/ClipboardStoreFixture.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/AppRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace corvella;

namespace {

using Kind = QuickToggleKind;

// The panel over models of its own on the simulated host: settings in an in-memory database,
// the clipboard store and keep awake reading those settings as they do in the application.
class MenuBarPanelViewTest : public test::ClipboardStoreFixture {
protected:
    MenuBarPreferences preferences{simulated.userDefaults};
    std::unique_ptr<MenuBarNavigation> navigation;
    SettingsViewModel settingsModel{dbQueue, simulated.log, [] {}};
    std::unique_ptr<Permissions> permissions;
    StageManager stageManager{simulated.systemSettings};
    std::unique_ptr<KeepAwakeController> keepAwake;
    // When set, the Tools tab is the real one over this color picker.
    std::unique_ptr<ColorPickerController> colorPicker;
    // Holds references to the models above, so TearDown() destroys it before it resets any of
    // them.
    std::unique_ptr<MenuBarPanelView> view;

    std::vector<std::string> calls;
    // A tab gets an entry only when the panel asks for its view, so a missing entry means the
    // panel never asked.
    std::map<MenuBarTab, int> made;
    std::function<void()> madeClose;

    // Both permissions start granted, so a panel opens without a warning. A test that wants one
    // missing clears the flag before open(), or clears it later and calls permissions->refresh().
    void SetUp() override {
        simulated.accessibility.trusted = true;
        simulated.screenCapture.granted = true;
    }

    void TearDown() override {
        view.reset();
        // Tab views the panel let go of (a language change makes the open one anew) go before
        // the models they show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keepAwake.reset();
        store.reset();
        // The translator is the application's: leave it English for the next test.
        simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
        AppLocale::installTranslator();
    }

    // Kept apart from makeView() so that a test can add clipboard items or change the stored
    // language after the models exist and before the panel is built.
    void openModels() {
        ClipboardStore::Dependencies dependencies = test::clipboardStoreDependencies(simulated);
        // The store works on the same database as the settings model, not on one that comes with
        // the default dependencies.
        dependencies.dbQueue = dbQueue;
        store = std::make_unique<ClipboardStore>(settingsModel, std::move(dependencies));
        store->start();

        keepAwake = test::makeKeepAwake(simulated, settingsModel);
        keepAwake->start();

        permissions = std::make_unique<Permissions>(test::permissionsOf(simulated));
        navigation = std::make_unique<MenuBarNavigation>(MenuBarNavigation::initialTab(preferences));
        // Finishes the work that starting the models put on the queue, so the view is built over
        // settled models.
        simulated.mainQueue.runUntilIdle();
    }

    MenuBarPanelContent& open() {
        openModels();
        return makeView();
    }

    MenuBarPanelContent& makeView() {
        MenuBarPanelActions actions;
        actions.closePanel = [this] { calls.push_back("close"); };
        actions.showMainWindow = [this] { calls.push_back("show"); };
        actions.showSettings = [this] { calls.push_back("settings"); };
        actions.checkForUpdates = [this] { calls.push_back("updates"); };
        actions.quit = [this] { calls.push_back("quit"); };
        // Only the overview has a view of its own here; the other tabs are left to the panel.
        auto makeTab = [this](MenuBarTab tab, std::function<void()> closePanel) -> QWidget* {
            // Counted before the tab is looked at, so a request answered with nullptr counts too:
            // showing System once leaves made[system] at 1.
            ++made[tab];
            // Without a color picker the Tools tab falls through to the nullptr below, like System
            // and Cleanup. A test that wants the real tab has to set colorPicker before that tab
            // is shown.
            if (tab == MenuBarTab::tools && colorPicker)
                return new ToolsTab({.keepAwake = *keepAwake,
                                     .colorPicker = *colorPicker,
                                     .copyFormat = [] { return ColorFormat::hex; },
                                     .workspace = simulated.workspace,
                                     .mainQueue = simulated.mainQueue,
                                     .clock = simulated.clock,
                                     .makePinSection = {},
                                     .makeDropZoneSection = {}},
                                    std::move(closePanel));
            if (tab != MenuBarTab::overview)
                return nullptr;
            // Keeps the callback of the latest overview, so a test can ask for closing as a tab's
            // own view would.
            madeClose = std::move(closePanel);
            auto* overview = new QLabel(QStringLiteral("overview"));
            overview->setObjectName(QStringLiteral("testOverview"));
            return overview;
        };
        view = std::make_unique<MenuBarPanelView>(MenuBarPanelModels{preferences, *navigation, settingsModel,
                                                                     *permissions, stageManager, *store,
                                                                     *keepAwake},
                                                  std::move(actions), makeTab);
        // The panel has to be on screen for the tests that check isVisible(): a child widget
        // reports true only while its ancestors are shown as well.
        view->show();
        corvella::test::setActiveWindow(view.get());
        return *view->content();
    }

    template <class T> T* child(const QString& name) const { return view->findChild<T*>(name); }
    // Needs a view built by makeView(); neither the view nor the row of toggles is checked for
    // null here.
    QuickToggleButton* toggle(Kind kind) const {
        return view->findChild<QuickTogglesView*>(QStringLiteral("quickToggles"))->button(kind);
    }
    // The tab titles as the bar shows them, left to right.
    std::vector<QString> tabTitles() const {
        // The tabs are collected in enum order and then sorted by their index in the layout, so
        // the result follows what the bar shows and not how the enum is declared. Two buttons in
        // one layout never share an index, so the titles don't affect the sorting.
        std::vector<std::pair<int, QString>> placed;
        for (const MenuBarTab tab : allCases<MenuBarTab>())
            if (QToolButton* button = view->content()->tabButton(tab))
                placed.emplace_back(button->parentWidget()->layout()->indexOf(button), button->text());
        std::sort(placed.begin(), placed.end());
        std::vector<QString> titles;
        for (const auto& [x, title] : placed)
            titles.push_back(title);
        return titles;
    }
    void ctrl(int digit) {
        // Qt's digit keys have consecutive codes, so ctrl(2) sends Qt::Key_0 + 2, which is
        // Qt::Key_2. This holds for 0 to 9 only.
        QTest::keyClick(view.get(), static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(MenuBarPanelViewTest, TheTabBarFollowsTheOrderAndCtrlDigitsChooseByPosition) {
    MenuBarPanelContent& content = open();
    EXPECT_EQ(view->size(), QSize(360, 500));
    EXPECT_EQ(tabTitles(), (std::vector<QString>{"Clipboard", "Overview", "Cleanup", "System", "Tools"}));
    EXPECT_EQ(navigation->tab(), MenuBarTab::clipboard);
    EXPECT_TRUE(content.tabButton(MenuBarTab::clipboard)->isChecked());
    EXPECT_NE(qobject_cast<ClipboardListView*>(content.tabView()), nullptr);

    ctrl(2);
    EXPECT_EQ(navigation->tab(), MenuBarTab::overview);
    EXPECT_EQ(content.tabView()->objectName(), "testOverview");
    EXPECT_TRUE(content.tabButton(MenuBarTab::overview)->isChecked());
    EXPECT_FALSE(content.tabButton(MenuBarTab::clipboard)->isChecked());

    // Moving a tab rearranges the bar at once, and the shortcuts follow the new positions.
    preferences.move(MenuBarTab::clipboard, +1);
    EXPECT_EQ(tabTitles(), (std::vector<QString>{"Overview", "Clipboard", "Cleanup", "System", "Tools"}));
    EXPECT_EQ(navigation->tab(), MenuBarTab::overview) << "reordering keeps the selected tab";
    EXPECT_TRUE(content.tabButton(MenuBarTab::overview)->isChecked());
    ctrl(2);
    EXPECT_EQ(navigation->tab(), MenuBarTab::clipboard);
    ctrl(1);
    EXPECT_EQ(navigation->tab(), MenuBarTab::overview);
    // The expected shortcuts show that the two tabs trade places and those between them stay put.
    // From Overview, Clipboard, Cleanup, System, Tools, moving Tools by -4 gives Tools, Clipboard,
    // Cleanup, System, Overview. That is why Ctrl+5 now names Overview while Ctrl+4 still names
    // System.
    preferences.move(MenuBarTab::tools, -4);
    ctrl(1);
    EXPECT_EQ(navigation->tab(), MenuBarTab::tools);
    ctrl(5);
    EXPECT_EQ(navigation->tab(), MenuBarTab::overview);
    ctrl(4);
    EXPECT_EQ(navigation->tab(), MenuBarTab::system);
    // Ctrl+6 names no tab.
    ctrl(6);
    EXPECT_EQ(navigation->tab(), MenuBarTab::system);
}

TEST_F(MenuBarPanelViewTest, EachShowingMakesTheTabAnewAndATabNobodyMakesStaysEmpty) {
    MenuBarPanelContent& content = open();
    QSignalSpy changes(navigation.get(), &MenuBarNavigation::tabChanged);
    content.tabButton(MenuBarTab::clipboard)->click();
    EXPECT_EQ(changes.count(), 0) << "the tab already shown is not chosen again";
    EXPECT_TRUE(content.tabButton(MenuBarTab::clipboard)->isChecked());

    content.tabButton(MenuBarTab::overview)->click();
    content.tabButton(MenuBarTab::system)->click();
    EXPECT_EQ(changes.count(), 2);
    // The factory returned nullptr for System, so the panel shows a placeholder of its own.
    EXPECT_EQ(content.tabView()->objectName(), "menuBarEmptyTab");
    EXPECT_EQ(made[MenuBarTab::system], 1);
    content.tabButton(MenuBarTab::overview)->click();
    // The first overview was not kept while System was shown: coming back asks the factory for a
    // second one.
    EXPECT_EQ(made[MenuBarTab::overview], 2);
    EXPECT_EQ(made.count(MenuBarTab::clipboard), 0u) << "the clipboard tab is the panel's own";
    // Views scheduled with deleteLater() go only when their DeferredDelete event is delivered, and
    // no event loop runs here to do that. It is sent by hand so that the counts below see just the
    // live views.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->findChildren<QLabel*>(QStringLiteral("testOverview")).size(), 1);
    EXPECT_EQ(view->findChildren<ClipboardListView*>().size(), 0);

    // A tab's view closes the panel through the panel's owner.
    ASSERT_TRUE(madeClose);
    madeClose();
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
}

TEST_F(MenuBarPanelViewTest, ChoosingAClipboardItemClosesThePanel) {
    openModels();
    addText("alpha");
    // Done before the view is made, so the list already holds the item when the panel opens.
    store->refresh();
    MenuBarPanelContent& content = makeView();
    auto* search = content.tabView()->findChild<QLineEdit*>(QStringLiteral("clipboardSearchField"));
    ASSERT_NE(search, nullptr);
    // Return is pressed in the search field, not on the list: with a single item there, this is
    // enough to choose it.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(calls, (std::vector<std::string>{"close"}));
}

TEST_F(MenuBarPanelViewTest, TheHeaderWarnsWhileAPermissionIsMissing) {
    open();
    auto* warning = child<QToolButton>(QStringLiteral("menuBarPermissionsButton"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("menuBarPanelTitle"))->text(), "Corvella");
    EXPECT_FALSE(warning->isVisible());

    // The simulated flag changes silently; the header follows once permissions->refresh() has read
    // it again.
    simulated.screenCapture.granted = false;
    permissions->refresh();
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), "Permissions needed");
    EXPECT_EQ(warning->toolTip(), "Open Settings › Permissions");
    warning->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"settings"}));

    simulated.screenCapture.granted = true;
    // Now the other permission is the missing one, which shows that either of them alone brings up
    // the warning.
    simulated.accessibility.trusted = false;
    permissions->refresh();
    EXPECT_TRUE(warning->isVisible());
    simulated.accessibility.trusted = true;
    permissions->refresh();
    EXPECT_FALSE(warning->isVisible());
}

TEST_F(MenuBarPanelViewTest, TheFooterButtonsRouteToTheMainWindowTheUpdaterAndQuit) {
    open();
    const struct {
        const char* name;
        const char* title;
        const char* call;
    } buttons[] = {
        {"menuBarShowButton", "Show Corvella", "show"},
        {"menuBarSettingsButton", "Settings…", "settings"},
        {"menuBarUpdatesButton", "Check for Updates…", "updates"},
        {"menuBarQuitButton", "Quit Corvella", "quit"},
    };
    // The names are plain ASCII, but two titles contain an ellipsis character, so the titles have
    // to be read as UTF-8.
    for (const auto& b : buttons) {
        auto* button = child<QToolButton>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.title));
        EXPECT_EQ(button->accessibleName(), QString::fromUtf8(b.title));
        // A button may carry a text as long as only its icon is drawn; the title then reaches the
        // user through the tooltip and the accessible name.
        EXPECT_TRUE(button->text().isEmpty() || button->toolButtonStyle() == Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->size(), QSize(28, 24));
        // Emptied for each button, so the comparison also fails if a click triggers more than its
        // one action.
        calls.clear();
        button->click();
        EXPECT_EQ(calls, (std::vector<std::string>{b.call})) << b.name;
    }
    // The quit button stands apart, at the far end.
    EXPECT_GT(child<QToolButton>(QStringLiteral("menuBarQuitButton"))->x(),
              child<QToolButton>(QStringLiteral("menuBarUpdatesButton"))->x() + 100);
}

TEST_F(MenuBarPanelViewTest, TheSettingsTogglesFlipTheirSettingAndTheFeaturesFollow) {
    open();
    QSignalSpy settingsChanges(&settingsModel, &SettingsViewModel::settingsChanged);
    QuickToggleButton* dock = toggle(Kind::dock);
    EXPECT_TRUE(dock->isOn());
    EXPECT_EQ(dock->text(), "Dock");
    EXPECT_EQ(dock->toolTip(), "Click a Dock icon to minimize the app in front");
    EXPECT_EQ(dock->accessibleDescription(), "On");
    dock->click();
    EXPECT_FALSE(settingsModel.settings().dockClickEnabled);
    EXPECT_FALSE(dock->isOn());
    EXPECT_EQ(dock->accessibleDescription(), "Off");
    // Clicking twice brings the setting back to where it began. The comparison with the defaults
    // below then shows that the two writes left every other field of the record unchanged.
    dock->click();
    EXPECT_TRUE(settingsModel.settings().dockClickEnabled);
    EXPECT_EQ(settingsChanges.count(), 2) << "two whole-record writes";
    EXPECT_EQ(settingsModel.settings(), AppSettings::defaults());

    // The switcher's toggle is named after the shortcut, and renamed as soon as it changes.
    QuickToggleButton* switcher = toggle(Kind::switcher);
    EXPECT_EQ(switcher->text(), "Alt+Tab");
    settingsModel.update([](AppSettings& s) { s.switcherShortcut = SwitcherShortcut::optionTab; });
    EXPECT_EQ(switcher->text(), "Super+Tab");
    switcher->click();
    // The click changed the setting although the toggle had just been renamed: the caption follows
    // the shortcut, the state follows switcherEnabled.
    EXPECT_FALSE(settingsModel.settings().switcherEnabled);

    // The clipboard history stops recording: its own list says so.
    toggle(Kind::clipboard)->click();
    EXPECT_FALSE(settingsModel.settings().clipboardEnabled);
    // The clipboard tab is the one the panel opens with, so its list and this checkbox exist
    // without choosing a tab.
    EXPECT_FALSE(view->findChild<QCheckBox*>(QStringLiteral("clipboardRecordToggle"))->isChecked());

    // The record was stored: a model reading the database again finds the flipped values.
    SettingsViewModel reread(dbQueue, simulated.log, [] {});
    EXPECT_FALSE(reread.settings().switcherEnabled);
    EXPECT_FALSE(reread.settings().clipboardEnabled);
    // The dock toggle was clicked twice, so it is stored as on, unlike the two toggles clicked
    // once.
    EXPECT_TRUE(reread.settings().dockClickEnabled);
}

TEST_F(MenuBarPanelViewTest, DotsShowWhatKeepsAFeatureThatIsOnFromWorking) {
    simulated.accessibility.trusted = false;
    open();
    // The dock and switcher toggles depend on the accessibility permission; the clipboard toggle
    // does not and stays unmarked.
    EXPECT_TRUE(toggle(Kind::dock)->showsDot());
    EXPECT_TRUE(toggle(Kind::switcher)->showsDot());
    EXPECT_FALSE(toggle(Kind::clipboard)->showsDot());
    settingsModel.update([](AppSettings& s) { s.switcherEnabled = false; });
    EXPECT_FALSE(toggle(Kind::switcher)->showsDot()) << "never a dot on a toggle that is off";

    simulated.accessibility.trusted = true;
    permissions->refresh();
    EXPECT_FALSE(toggle(Kind::dock)->showsDot());

    test::setStageManager(simulated, true);
    stageManager.refresh();
    // The permission is back by now, so this dot comes from Stage Manager alone.
    EXPECT_TRUE(toggle(Kind::dock)->showsDot());
    EXPECT_EQ(toggle(Kind::dock)->toolTip(),
              "Off while Stage Manager is on: the system doesn't let other apps minimize windows.");
    toggle(Kind::dock)->click();
    // Switching the feature off removes the dot, but the tooltip goes on giving the reason.
    EXPECT_FALSE(toggle(Kind::dock)->showsDot());
    EXPECT_EQ(toggle(Kind::dock)->toolTip(),
              "Off while Stage Manager is on: the system doesn't let other apps minimize windows.");
}

// Where nothing can grant the permissions (the session decides), the header asks for nothing and
// the toggles of the features that need them show as unavailable, with the reason, without a dot.
TEST_F(MenuBarPanelViewTest, WhereNothingCanGrantThePermissionsNothingAsksAndTheTogglesAreUnavailable) {
    // Set before open(), so the panel is built knowing that asking would lead nowhere. Both
    // permissions are missing as well, which would otherwise bring up the header's warning.
    simulated.systemSettings.permissionsGrantable = false;
    simulated.accessibility.trusted = false;
    simulated.screenCapture.granted = false;
    open();
    EXPECT_FALSE(child<QToolButton>(QStringLiteral("menuBarPermissionsButton"))->isVisible());
    for (const Kind kind : {Kind::dock, Kind::switcher}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_FALSE(toggle(kind)->isEnabled());
        EXPECT_FALSE(toggle(kind)->showsDot());
        EXPECT_EQ(toggle(kind)->accessibleDescription(), "Unavailable");
        EXPECT_EQ(toggle(kind)->toolTip(),
                  "Not available: this desktop doesn't let apps reach other apps' windows and keys.");
    }
    // Recording the clipboard needs neither permission, so its toggle keeps working and still
    // reads as on.
    EXPECT_TRUE(toggle(Kind::clipboard)->isEnabled());
    EXPECT_EQ(toggle(Kind::clipboard)->accessibleDescription(), "On");
}

TEST_F(MenuBarPanelViewTest, TheClipboardKeyFailureMarksItsToggle) {
    // Has to come before open(), because the store meets the failing key while it is being opened.
    simulated.keychain.failCopy(host::KeychainStatus::authFailed);
    open();
    ASSERT_TRUE(store->failure());
    // The failure leaves the setting as it was: the toggle stays on and the dot alone tells of the
    // trouble.
    EXPECT_TRUE(toggle(Kind::clipboard)->isOn());
    EXPECT_TRUE(toggle(Kind::clipboard)->showsDot());
}

TEST_F(MenuBarPanelViewTest, TheAwakeToggleFollowsOnlyAManualSessionAndStartsOneOfTheSetLength) {
    // The listed application is set up and launched before the models open, so keep awake already
    // has a reason to hold when the panel appears, with no session started by the user.
    settingsModel.update([](AppSettings& s) {
        s.keepAwakeApps = {"org.example.Editor"};
        s.keepAwakeMinutes = 30;
    });
    simulated.workspace.launch("org.example.Editor");
    open();
    ASSERT_TRUE(keepAwake->reason());
    EXPECT_FALSE(keepAwake->session());
    QuickToggleButton* awake = toggle(Kind::awake);
    EXPECT_FALSE(awake->isOn()) << "a listed application alone is no session";
    EXPECT_EQ(awake->toolTip(), "Keep the computer awake");

    // A copy taken before the click, so that the comparison below covers the whole record.
    const AppSettings before = settingsModel.settings();
    awake->click();
    ASSERT_TRUE(keepAwake->session());
    // The set length is in minutes and the clock counts seconds: 30 * 60 = 1800 seconds after now.
    // An exact comparison works because the simulated clock does not advance by itself between the
    // click and this line.
    EXPECT_EQ(keepAwake->session()->endsAt, simulated.clock.now().addingSeconds(30 * 60));
    EXPECT_TRUE(awake->isOn());
    EXPECT_TRUE(keepAwake->isHolding());
    EXPECT_EQ(settingsModel.settings(), before) << "keep awake is not a setting";

    awake->click();
    EXPECT_FALSE(keepAwake->session());
    EXPECT_FALSE(awake->isOn());
    EXPECT_TRUE(keepAwake->isHolding()) << "the listed application still holds it";
}

TEST_F(MenuBarPanelViewTest, ALanguageChangeRetranslatesThePanel) {
    open();
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    // The stored preference is written first because installTranslator() goes by it. Qt then posts
    // LanguageChange events, and processEvents() delivers them to the panel.
    AppLocale::installTranslator();
    QCoreApplication::processEvents();
    EXPECT_EQ(tabTitles(),
              (std::vector<QString>{"Bảng tạm", "Tổng quan", "Dọn dẹp", "Hệ thống", "Công cụ"}));
    EXPECT_EQ(child<QLabel>(QStringLiteral("menuBarPanelTitle"))->text(), "Corvella");
    EXPECT_EQ(child<QToolButton>(QStringLiteral("menuBarQuitButton"))->toolTip(), "Thoát Corvella");
    // These three check only that the English text is gone, so the translation can be reworded
    // without touching the test.
    EXPECT_NE(toggle(Kind::awake)->text(), "Awake");
    EXPECT_NE(toggle(Kind::awake)->toolTip(), "Keep the computer awake");
    EXPECT_NE(child<QToolButton>(QStringLiteral("menuBarPermissionsButton"))->text(), "Permissions needed");

    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
    QCoreApplication::processEvents();
    EXPECT_EQ(tabTitles(), (std::vector<QString>{"Clipboard", "Overview", "Cleanup", "System", "Tools"}));
    EXPECT_EQ(toggle(Kind::awake)->text(), "Awake");
}

TEST_F(MenuBarPanelViewTest, TheOpenToolsTabFollowsALanguageChangeAtOnce) {
    // Set before the Tools tab is chosen, since the factory looks at it when the panel asks for
    // that tab.
    colorPicker = std::make_unique<ColorPickerController>(ColorPickerController::Dependencies{
        .sampler = simulated.screenColorSampler, .mainQueue = simulated.mainQueue, .log = simulated.log});
    open();
    navigation->setTab(MenuBarTab::tools);
    // The widgets are looked up on each call: a language change replaces the tab, so a pointer
    // kept from before would refer to the old one.
    const auto pickText = [this] { return child<QPushButton>(QStringLiteral("pickColorButton"))->text(); };
    const auto keepAwakeText = [this] { return child<QLabel>(QStringLiteral("keepAwakeStatus"))->text(); };
    EXPECT_EQ(pickText(), "Pick Color");

    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppLocale::installTranslator();
    // Delivers LanguageChange events only. Deferred deletions are not run by this call, so the
    // count of one ToolsTab below means that the old tab left the panel at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(pickText(), QStringLiteral("Chọn màu"));
    EXPECT_EQ(keepAwakeText(), QStringLiteral("Tắt: máy tính ngủ như thường lệ"));
    EXPECT_EQ(view->findChildren<ToolsTab*>().size(), 1) << "the English tab is gone";
    EXPECT_EQ(navigation->tab(), MenuBarTab::tools);

    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(pickText(), "Pick Color");
    EXPECT_EQ(keepAwakeText(), "Off: the computer sleeps as usual");
}

TEST_F(MenuBarPanelViewTest, ShowingThePanelTakesUpTheStoredLanguage) {
    openModels();
    simulated.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    // Nothing here calls installTranslator(): building and showing the panel has to pick up the
    // language stored after the models were opened.
    makeView();
    QCoreApplication::processEvents();
    EXPECT_EQ(child<QToolButton>(QStringLiteral("menuBarQuitButton"))->toolTip(), "Thoát Corvella");
}

TEST(ShowMainWindowTabTest, ShowsTheWindowAndChangesThePageOnlyWhenItDiffers) {
    AppNavigationState navigation(test::simulatedHost().log, test::simulatedHost().mainQueue);
    QSignalSpy changes(&navigation, &AppNavigationState::sidebarSelectionChanged);
    int shown = 0;
    const auto show = [&shown] { ++shown; };
    showMainWindowTab(SidebarSection::system, show, navigation);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::system);
    // One change also shows that the navigation did not start out on the system page.
    EXPECT_EQ(changes.count(), 1);
    showMainWindowTab(SidebarSection::system, show, navigation);
    EXPECT_EQ(shown, 2) << "brought forward again";
    EXPECT_EQ(changes.count(), 1) << "the page already shown is not written";
}

TEST(QuickToggleButtonTest, KeepsItsNaturalSizeWhereItCanAndItsCaptionWholeAlways) {
    QuickToggleButton button;
    button.setText(QStringLiteral("Clipboard"));
    button.setIcon(symbolIcon("doc.on.clipboard"));
    const QSize natural = button.sizeHint();
    EXPECT_GT(natural.width(), QFontMetrics(button.font()).horizontalAdvance(QStringLiteral("Clip")));
    // The Maximum policy lets a layout shrink the button but not stretch it beyond its size hint.
    EXPECT_EQ(button.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum) << "never wider than natural";
    // Its least width still holds the whole caption, without the symbol.
    const QSize least = button.minimumSizeHint();
    EXPECT_LT(least.width(), natural.width());
    QFont caption = button.font();
    // Rebuilds the font the narrow caption is measured against: one point smaller than the
    // button's own, but at least 7. A 9 point font gives 8, a 7.5 point font gives 7. A font sized
    // in pixels reports -1 here and ends up at 7 too.
    caption.setPointSizeF(std::max(7.0, caption.pointSizeF() - 1));
    caption.setWeight(QFont::Medium);
    EXPECT_GE(least.width(), QFontMetrics(caption).horizontalAdvance(QStringLiteral("Clipboard")) +
                                 2 * QuickToggleButton::compactPadding);
    // Whether the symbol is drawn depends on the current width, so the two sizes are tried one
    // after the other.
    button.resize(natural);
    EXPECT_TRUE(button.showsSymbol());
    button.resize(least);
    EXPECT_FALSE(button.showsSymbol()) << "a narrow row drops the symbol, not the caption";

    EXPECT_EQ(button.accessibleDescription(), "Off");
    button.setNeedsAttention(true);
    // The dot needs both states: attention is already set here, but it shows only once the button
    // is on.
    EXPECT_FALSE(button.showsDot());
    button.setOn(true);
    EXPECT_TRUE(button.showsDot());
    EXPECT_EQ(button.accessibleDescription(), "On");
    // It paints both states without trouble.
    button.resize(natural);
    // grab() renders the widget into a pixmap, which runs its painting code although the button
    // was never shown. The first picture is of the button on and with its dot, the second of it
    // off.
    EXPECT_FALSE(button.grab().isNull());
    button.setOn(false);
    EXPECT_FALSE(button.grab().isNull());
}
