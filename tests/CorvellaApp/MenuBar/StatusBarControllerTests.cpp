// The status item, its panel and menu, and the dispatch of the global shortcuts, over a fake item.
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "CorvellaApp/Widgets/DesktopClickCatcher.h"
#include "CorvellaApp/Widgets/MenuBarPanel.h"
#include "tests/CorvellaApp/MenuBar/FakeStatusItem.h"
#include "tests/CorvellaApp/MenuBar/StatusBarRig.h"
#include "tests/support/AppRig.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/RecordingMenuBarCommands.h"
#include "tests/support/ScriptedStats.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvella;

namespace {

using Calls = std::vector<std::string>;

// The colour of the picture's most opaque pixel: the ink it was drawn in.
QColor inkOf(const QImage& image) {
    QColor ink;
    int opacity = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > opacity) {
                opacity = pixel.alpha();
                ink = pixel;
            }
        }
    return ink.toRgb();
}

class StatusBarControllerTest : public ::testing::Test {
protected:
    StatusBarControllerTest() {
        commands.onTerminate = [this] {
            calls.push_back(keepAwake->session() ? "terminate with a session"
                                                 : "terminate without a session");
        };
        keepAwake->start();
    }

    void start() {
        auto fake = std::make_unique<test::FakeStatusItem>();
        item = fake.get();
        item->hostAvailable = hostAvailable;
        item->squareSlot = squareSlot;
        item->inX11Tray = inX11Tray;
        StatusBarController::Dependencies dependencies =
            test::statusBarDependencies(sim, {preferences, *permissions, stageManager, *keepAwake, stats},
                                        [&fake] { return std::move(fake); });
        dependencies.desktopPalette = [this] { return desktopPalette; };
        controller = std::make_unique<StatusBarController>(
            std::move(dependencies), commands,
            StatusBarController::PanelParts{
                .visibleArea = [this](QPoint) { return screen; },
                .startSystemSampling = [this] { calls.push_back("startSystemSampling"); },
                .stopSystemSampling = [this] { calls.push_back("stopSystemSampling"); },
            });
        controller->start();
    }

    // The icon as last drawn.
    const StatusIcon::Model& icon() const { return *controller->iconModel(); }

    // The application's own log lines (keep awake logs under its own category).
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& line : sim.log.lines())
            if (line.category == host::LogCategory::app)
                lines.push_back(line.message);
        return lines;
    }

    host::SimulatedHost& sim = test::simulatedHost();
    test::FakeSettingsSource settingsSource;
    AppSettings& settings = settingsSource.current;
    MenuBarPreferences preferences{sim.userDefaults};
    std::unique_ptr<Permissions> permissions = std::make_unique<Permissions>(test::permissionsOf(sim));
    StageManager stageManager{sim.systemSettings};
    std::unique_ptr<KeepAwakeController> keepAwake = test::makeKeepAwake(sim, settingsSource);
    std::shared_ptr<test::ScriptedStats> provider = std::make_shared<test::ScriptedStats>();
    MenuBarStatsViewModel stats{test::menuBarStatsOf(sim, provider)};
    std::optional<QRect> screen = QRect(0, 28, 1920, 1052);
    bool hostAvailable = true;
    bool squareSlot = false;
    bool inX11Tray = false;
    // The desktop's own palette: light, as Qt's default.
    QPalette desktopPalette;
    test::FakeStatusItem* item = nullptr;
    test::RecordingMenuBarCommands commands;
    // The window in front, as the pin feature would take it.
    std::string& windowInFront = commands.windowInFront;
    Calls& calls = commands.calls;
    std::unique_ptr<StatusBarController> controller;
};

} // namespace

TEST_F(StatusBarControllerTest, StartShowsTheItemWithItsMenuRegistersTheShortcutsAndDrawsOnce) {
    EXPECT_EQ(controller, nullptr);
    start();
    EXPECT_EQ(item->showCount, 1);
    EXPECT_EQ(item->images.size(), 1u);
    EXPECT_EQ(item->images.front().height(), 22);
    EXPECT_EQ(item->toolTip, "Corvella");
    EXPECT_EQ(item->menu, controller->menu());
    ASSERT_NE(controller->hotKeys(), nullptr);
    EXPECT_EQ(sim.globalHotKeys.live().size(), 6u);
    EXPECT_EQ(controller->renderCount(), 1);
    EXPECT_EQ(icon().mode, MenuBarIconMode::glyph);
    EXPECT_EQ(icon().glyphSymbol, "exclamationmark.triangle");
    EXPECT_FALSE(stats.hasLoopTask()); // the glyph alone samples nothing
    EXPECT_TRUE(logLines().empty());

    controller->start(); // once only
    EXPECT_EQ(item->showCount, 1);
    EXPECT_EQ(sim.globalHotKeys.registerCalls, 6u);
}

TEST_F(StatusBarControllerTest, WithoutATrayTheLogSaysSoAndTheShortcutsStillWork) {
    hostAvailable = false;
    start();
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "no status area on this desktop yet: the status item shows once one starts; "
                              "the global shortcuts and the main window work without it"}));
    sim.globalHotKeys.deliver({HotKeyManager::signature, HotKeyActions::identifier(HotKeyAction::keepAwake)});
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(keepAwake->session());
}

TEST_F(StatusBarControllerTest, TheIconModeStartsAndStopsTheSamplingAndRedrawsOnlyOnChange) {
    provider->readings = {test::ScriptedStats::load(10), test::ScriptedStats::load(42.5),
                          test::ScriptedStats::load(60)};
    start();
    preferences.setIconMode(MenuBarIconMode::cpuChart);
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(stats.hasLoopTask());
    EXPECT_EQ(icon().mode, MenuBarIconMode::cpuChart);
    EXPECT_EQ(icon().chartValues, (std::vector<double>{10}));
    EXPECT_EQ(icon().title, "");
    EXPECT_EQ(item->toolTip, "Corvella 10%");

    // Every reading redraws, 2 seconds apart.
    const int before = controller->renderCount();
    sim.mainQueue.advance(2);
    EXPECT_EQ(controller->renderCount(), before + 1);
    EXPECT_EQ(icon().chartValues, (std::vector<double>{10, 42.5}));

    // The same mode again: nothing to redraw.
    preferences.setIconMode(MenuBarIconMode::cpuChart);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(controller->renderCount(), before + 1);

    preferences.setIconMode(MenuBarIconMode::cpuPercent);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(icon().title, " 43%");
    EXPECT_TRUE(icon().chartValues.empty());

    preferences.setIconMode(MenuBarIconMode::glyph);
    sim.mainQueue.runUntilIdle();
    EXPECT_FALSE(stats.hasLoopTask());
    EXPECT_EQ(icon().title, "");
    EXPECT_EQ(item->toolTip, "Corvella");
    const int readings = provider->calls;
    sim.mainQueue.advance(10);
    EXPECT_EQ(provider->calls, readings);
}

TEST_F(StatusBarControllerTest, TheGlyphFollowsBothPermissionsAndTheCupAnyKeepAwakeReason) {
    start();
    sim.accessibility.trusted = true;
    permissions->refresh();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(icon().glyphSymbol, "exclamationmark.triangle");
    sim.screenCapture.granted = true;
    sim.mainQueue.advance(Permissions::pollInterval); // seen by the poll, without any click
    EXPECT_EQ(icon().glyphSymbol, "dock.rectangle");
    EXPECT_FALSE(icon().showsCup);

    // Held awake only by a listed application: the cup shows all the same.
    settings.keepAwakeApps = {"org.example.Editor"};
    sim.workspace.launch("org.example.Editor");
    sim.mainQueue.runUntilIdle();
    ASSERT_TRUE(keepAwake->reason());
    EXPECT_FALSE(keepAwake->session());
    EXPECT_TRUE(icon().showsCup);
    EXPECT_GT(item->images.back().width(), item->images.front().width());
}

TEST_F(StatusBarControllerTest, TheGuardRefusesToReopenWithinThreeTenthsOfASecond) {
    start();
    item->leftClick();
    ASSERT_TRUE(controller->isPanelVisible());
    item->leftClick();
    ASSERT_FALSE(controller->isPanelVisible());

    sim.clock.advance(0.3);
    item->leftClick();
    EXPECT_FALSE(controller->isPanelVisible());
    sim.clock.advance(0.001);
    item->leftClick();
    EXPECT_TRUE(controller->isPanelVisible());

    // The shortcut pressed twice quickly: the second press does not reopen what the first closed.
    controller->dispatch(HotKeyAction::togglePanel);
    EXPECT_FALSE(controller->isPanelVisible());
    controller->dispatch(HotKeyAction::togglePanel);
    EXPECT_FALSE(controller->isPanelVisible());
}

TEST_F(StatusBarControllerTest, OpeningAndClosingPairTheSamplingAndAHiddenPanelIsLeftAlone) {
    start();
    controller->closePanel(); // before any panel: nothing
    EXPECT_EQ(controller->panel(), nullptr);
    controller->openPanel();
    EXPECT_EQ(calls, (Calls{"refreshClipboard", "startSystemSampling"}));
    EXPECT_TRUE(item->highlighted);
    ASSERT_NE(controller->panel(), nullptr);
    EXPECT_EQ(controller->panel()->size(), QSize(360, 500));
    EXPECT_NE(controller->panel()->findChild<QWidget*>("menuBarPanelPlaceholder"), nullptr);

    calls.clear();
    controller->closePanel();
    controller->closePanel();
    EXPECT_EQ(calls, (Calls{"stopSystemSampling"}));
    EXPECT_FALSE(item->highlighted);

    // A close of the hidden panel did not count as a closing: after the guard it opens again.
    sim.clock.advance(0.31);
    controller->closePanel();
    controller->openPanel();
    EXPECT_TRUE(controller->isPanelVisible());

    // The system monitor wired later takes the place of the first pair.
    int users = 0;
    controller->setSystemSampling([&users] { ++users; }, [&users] { --users; });
    controller->closePanel();
    EXPECT_EQ(users, -1);
    sim.clock.advance(1);
    controller->openPanel();
    EXPECT_EQ(users, 0);
}

TEST_F(StatusBarControllerTest, ThePanelGoesUnderTheItemOrAboveItAtTheBottomOfTheScreen) {
    start();
    controller->openPanel();
    EXPECT_EQ(controller->panel()->pos(), QPoint(832, 32));
    controller->closePanel();

    // A tray at the bottom right of the screen.
    screen = QRect(0, 0, 1920, 1040);
    item->place = QRect(1890, 1048, 24, 24);
    sim.clock.advance(1);
    controller->openPanel();
    EXPECT_EQ(controller->panel()->pos(), QPoint(1552, 540));
    controller->closePanel();

    // No item on screen: no panel.
    item->place.reset();
    sim.clock.advance(1);
    controller->openPanel();
    EXPECT_FALSE(controller->isPanelVisible());
}

TEST_F(StatusBarControllerTest, EscLosingTheKeyboardAndTheContentsCloseFunctionCloseThePanel) {
    std::function<void()> contentClose;
    start();
    controller->setRootFactory([&contentClose](std::function<void()> close) {
        contentClose = std::move(close);
        auto* root = new QWidget;
        root->setObjectName("rootView");
        return root;
    });
    controller->openPanel();
    ASSERT_NE(controller->panel()->findChild<QWidget*>("rootView"), nullptr);
    // Asked for on the user's behalf: opened by a shortcut the program has no input of its own to
    // show the window manager, and a panel without the keyboard would not hear a click elsewhere.
    EXPECT_EQ(sim.keyboardEvents.keyboardGivenTo,
              (std::vector<std::uint64_t>{static_cast<std::uint64_t>(controller->panel()->winId())}));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->panel(), &esc);
    EXPECT_FALSE(controller->isPanelVisible());

    sim.clock.advance(1);
    controller->openPanel();
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(controller->panel(), &deactivate);
    EXPECT_FALSE(controller->isPanelVisible());

    sim.clock.advance(1);
    controller->openPanel();
    contentClose();
    EXPECT_FALSE(controller->isPanelVisible());
}

// A click on the empty desktop gives no window the keyboard, so the panel would stay: while the
// panel is open a see-through window below all others covers the desktop, and a click on it closes
// the panel as a click into another window does. Where no compositing manager draws see-through
// windows (it would black the desktop out) there is none.
TEST_F(StatusBarControllerTest, AClickOnTheEmptyDesktopClosesThePanel) {
    start();
    sim.windowServer.seeThrough = false;
    controller->openPanel();
    EXPECT_EQ(controller->desktopClickCatcher(), nullptr);
    controller->closePanel();

    sim.windowServer.seeThrough = true;
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        sim.clock.advance(1);
        controller->openPanel();
        QWidget* catcher = controller->desktopClickCatcher();
        ASSERT_NE(catcher, nullptr);
        EXPECT_TRUE(catcher->isVisible());
        EXPECT_EQ(catcher->geometry(), QGuiApplication::primaryScreen()->virtualGeometry());
        EXPECT_TRUE(catcher->testAttribute(Qt::WA_X11NetWmWindowTypeDesktop));
        EXPECT_TRUE(catcher->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(controller->isPanelVisible());
        QTest::mouseClick(catcher, Qt::LeftButton, Qt::NoModifier, QPoint(40, 300));
        EXPECT_FALSE(controller->isPanelVisible());
        EXPECT_FALSE(catcher->isVisible()) << "it stays only while the panel is open";
    }
    // Closed otherwise, the panel takes the catcher away too.
    sim.clock.advance(1);
    controller->openPanel();
    controller->closePanel();
    EXPECT_FALSE(controller->desktopClickCatcher()->isVisible());
    sim.windowServer.seeThrough = false;
}

// A choice in the panel (an item of the clipboard tab to paste) is for the window that had the
// keyboard before it opened: closed by its content, by Esc or by the shortcut, the panel gives the
// keyboard back there, before the paste keystroke follows; closed because the user clicked into
// another window, it leaves the keyboard there.
TEST_F(StatusBarControllerTest, ClosedByAChoiceThePanelGivesTheKeyboardBackToTheWindowThatHadIt) {
    std::function<void()> contentClose;
    start();
    controller->setRootFactory([&contentClose](std::function<void()> close) {
        contentClose = std::move(close);
        return new QWidget;
    });
    auto& keyboard = sim.keyboardEvents;
    const auto reopen = [&](std::uint64_t focused) {
        keyboard.focused = focused;
        keyboard.keyboardGivenTo.clear();
        sim.clock.advance(1);
        controller->openPanel();
        ASSERT_TRUE(controller->isPanelVisible());
    };
    const auto panelWindow = [&] { return static_cast<std::uint64_t>(controller->panel()->winId()); };

    reopen(42);
    contentClose();
    EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{panelWindow(), 42}));

    reopen(43);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->panel(), &esc);
    EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{panelWindow(), 43}));

    reopen(44);
    controller->dispatch(HotKeyAction::togglePanel);
    EXPECT_FALSE(controller->isPanelVisible());
    EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{panelWindow(), 44}));

    reopen(45);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(controller->panel(), &deactivate);
    EXPECT_FALSE(controller->isPanelVisible());
    EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{panelWindow()}));
    // Once only: a later closing has nothing to give back.
    contentClose();
    EXPECT_EQ(keyboard.keyboardGivenTo, (std::vector<std::uint64_t>{panelWindow()}));
}

TEST_F(StatusBarControllerTest, ARightClickOrTheOpeningMenuClosesThePanelFirst) {
    start();
    controller->openPanel();
    item->rightClick();
    EXPECT_FALSE(controller->isPanelVisible());

    sim.clock.advance(1);
    controller->openPanel();
    emit controller->menu()->aboutToShow();
    EXPECT_FALSE(controller->isPanelVisible());
}

namespace {

// The titles of a menu's entries, "-" for a separator and "[x]" before a checked one.
Calls titles(const QMenu& menu) {
    Calls result;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            result.push_back("-");
        else
            result.push_back((action->isChecked() ? "[x] " : "") + action->text().toStdString());
    }
    return result;
}

QAction* menuItem(const QMenu& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

TEST_F(StatusBarControllerTest, TheMenuShowsKeepAwakeAsItIsNow) {
    start();
    QMenu& menu = *controller->menu();
    const Calls lengths{"Until turned off", "15 minutes", "30 minutes", "1 hour", "2 hours", "4 hours"};
    EXPECT_EQ(titles(menu),
              (Calls{"Pin or Unpin the Window in Front", "Pick Color", "Show Drop Zone", "Keep Awake", "-",
                     "Show Corvella", "Settings…", "Check for Updates…", "-", "Quit Corvella"}));
    QMenu* keepAwakeMenu = menu.findChild<QMenu*>("keepAwakeMenu");
    ASSERT_NE(keepAwakeMenu, nullptr);
    EXPECT_EQ(titles(*keepAwakeMenu), lengths);

    // A session and a listed application: checked, and "Turn Off" first.
    settings.keepAwakeApps = {"org.example.Editor"};
    sim.workspace.launch("org.example.Editor");
    keepAwake->startSession(30);
    sim.mainQueue.runUntilIdle();
    emit menu.aboutToShow();
    EXPECT_EQ(titles(menu)[3], "[x] Keep Awake");
    keepAwakeMenu = menu.findChild<QMenu*>("keepAwakeMenu");
    Calls expected{"Turn Off", "-"};
    expected.insert(expected.end(), lengths.begin(), lengths.end());
    EXPECT_EQ(titles(*keepAwakeMenu), expected);

    // "Turn Off" ends the session; the application alone keeps the check, without "Turn Off".
    menuItem(*keepAwakeMenu, "turnOffItem")->trigger();
    sim.mainQueue.runUntilIdle();
    EXPECT_FALSE(keepAwake->session());
    emit menu.aboutToShow();
    EXPECT_EQ(titles(menu)[3], "[x] Keep Awake");
    keepAwakeMenu = menu.findChild<QMenu*>("keepAwakeMenu");
    EXPECT_EQ(titles(*keepAwakeMenu), lengths);

    // A length starts a session of its minutes.
    const QList<QAction*> lengthItems = keepAwakeMenu->actions();
    EXPECT_EQ(lengthItems[3]->data().toLongLong(), 60);
    lengthItems[3]->trigger();
    ASSERT_TRUE(keepAwake->session());
    EXPECT_EQ(keepAwake->session()->endsAt, sim.clock.now().addingSeconds(60 * 60));
}

TEST_F(StatusBarControllerTest, MenuItemsReachTheirFeaturesAndQuitEndsTheSessionFirst) {
    start();
    QMenu& menu = *controller->menu();
    for (const char* name : {"pickColorItem", "showCorvellaItem", "settingsItem", "checkForUpdatesItem"})
        menuItem(menu, name)->trigger();
    EXPECT_EQ(calls, (Calls{"pickColor", "showMainWindow", "showSettings", "checkForUpdates"}));
    EXPECT_EQ(menuItem(menu, "settingsItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(menuItem(menu, "quitItem")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    calls.clear();
    keepAwake->startSession(0);
    menuItem(menu, "quitItem")->trigger();
    EXPECT_EQ(calls, (Calls{"terminate without a session"}));
}

// The menu and the panel cover the window the user means by the time a pin item or button is
// chosen: they pin the window that was in front when they opened.
TEST_F(StatusBarControllerTest, ThePinItemAndThePanelPinTheWindowInFrontBeforeTheyOpened) {
    start();
    QMenu& menu = *controller->menu();
    windowInFront = "editor";
    emit menu.aboutToShow();
    windowInFront = "the menu";
    ASSERT_FALSE(menu.actions().isEmpty());
    EXPECT_EQ(menu.actions().first(), menuItem(menu, "pinWindowItem"));
    menuItem(menu, "pinWindowItem")->trigger();
    EXPECT_EQ(calls, (Calls{"toggle editor"}));

    calls.clear();
    windowInFront = "terminal";
    controller->openPanel();
    windowInFront = "the panel";
    controller->togglePinWindowInFront();
    controller->togglePinWindowInFront();
    EXPECT_EQ(calls,
              (Calls{"refreshClipboard", "startSystemSampling", "toggle terminal", "toggle terminal"}));

    // The shortcut takes the window in front at the press.
    calls.clear();
    controller->dispatch(HotKeyAction::pinWindow);
    EXPECT_EQ(calls, (Calls{"togglePinWindow"}));
}

TEST_F(StatusBarControllerTest, EveryShortcutReachesItsFeature) {
    start();
    const struct {
        HotKeyAction action;
        Calls calls;
        bool session;
        const char* log;
    } cases[] = {
        {HotKeyAction::clipboardPanel, {"toggleClipboardPanel"}, false, nullptr},
        {HotKeyAction::keepAwake, {}, true, nullptr},
        {HotKeyAction::keepAwake, {}, false, nullptr},
        {HotKeyAction::pickColor, {"pickColor"}, false, nullptr},
        {HotKeyAction::pinWindow, {"togglePinWindow"}, false, nullptr},
        {HotKeyAction::dropZone, {"toggleDropZone"}, false, nullptr},
        {HotKeyAction::togglePanel, {"refreshClipboard", "startSystemSampling"}, false, nullptr},
    };
    for (const auto& c : cases) {
        calls.clear();
        sim.log.clear();
        // Through the system's shortcut, as a press arrives.
        sim.globalHotKeys.deliver({HotKeyManager::signature, HotKeyActions::identifier(c.action)});
        sim.mainQueue.runUntilIdle();
        EXPECT_EQ(calls, c.calls) << toString(c.action);
        EXPECT_EQ(keepAwake->session().has_value(), c.session) << toString(c.action);
        EXPECT_EQ(logLines(), c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{})
            << toString(c.action);
    }
    EXPECT_TRUE(controller->isPanelVisible());
}

TEST_F(StatusBarControllerTest, TheInkComesFromTheTrayOrTheDesktopNeverFromTheApplicationsOwnLook) {
    // Corvella set to Dark, on a desktop whose palette and preference are light.
    const QPalette applicationPalette = QApplication::palette();
    QApplication::setPalette(ThemePreference::darkPalette());
    sim.appearance.scheme = host::ColorScheme::light;
    start();
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::black)) << "the desktop's light preference";

    // The desktop turns dark.
    sim.appearance.change(host::ColorScheme::dark);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::white));

    // A tray's colours count only for an icon in that tray: a StatusNotifierItem's host has none.
    sim.systemTray.trayColors = host::TrayColors{{0x2000, 0x4000, 0xc000}, {}, {}, {}};
    preferences.setIconMode(MenuBarIconMode::cpuChart);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::white));

    // The icon is taken into the X11 tray: its foreground from then on.
    item->inX11Tray = true;
    item->movePlace();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(inkOf(item->images.back()).rgb(), QColor::fromRgba64(0x2000, 0x4000, 0xc000).rgb());
    QApplication::setPalette(applicationPalette);
}

TEST_F(StatusBarControllerTest, WithoutADesktopPreferenceTheDesktopsPaletteDecides) {
    const QPalette applicationPalette = QApplication::palette();
    QApplication::setPalette(ThemePreference::lightPalette()); // Corvella set to Light
    desktopPalette = ThemePreference::darkPalette();           // on a dark desktop
    sim.appearance.answersLater = true;
    start();
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::white));
    // The portal answers late, with no preference: still the desktop's palette, nothing redrawn.
    const int renders = controller->renderCount();
    sim.appearance.scheme = host::ColorScheme::noPreference;
    sim.appearance.answer();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::white));
    EXPECT_EQ(controller->renderCount(), renders + 1); // once, for the answer that came
    QApplication::setPalette(applicationPalette);
}

TEST_F(StatusBarControllerTest, ASquarePlaceShowsTheFigureAloneAndTheTooltipKeepsTheReading) {
    provider->readings = {test::ScriptedStats::load(37)};
    preferences.setIconMode(MenuBarIconMode::cpuPercent);
    squareSlot = true;
    start();
    sim.mainQueue.runUntilIdle();
    ASSERT_EQ(icon().title, " 37%");
    EXPECT_EQ(item->images.back().size(), QSize(22, 22));
    EXPECT_EQ(item->toolTip, "Corvella 37%");

    // A wide place keeps the glyph beside the figure; the chart keeps its picture in either.
    item->squareSlot = false;
    item->movePlace();
    sim.mainQueue.runUntilIdle();
    EXPECT_GT(item->images.back().width(), 40);
    item->squareSlot = true;
    preferences.setIconMode(MenuBarIconMode::cpuChart);
    sim.mainQueue.runUntilIdle();
    EXPECT_GT(item->images.back().width(), 40);
    EXPECT_EQ(item->toolTip, "Corvella 37%");
}

TEST_F(StatusBarControllerTest, ANotifierItemShowsItsGlyphByNameAndAPictureOnlyForTheFigureOrTheChart) {
    sim.accessibility.trusted = true;
    sim.screenCapture.granted = true;
    permissions->refresh();
    // A desktop whose bar is dark whatever the user's light preference.
    sim.appearance.scheme = host::ColorScheme::light;
    sim.systemTray.barScheme = host::ColorScheme::dark;
    provider->readings = {test::ScriptedStats::load(30), test::ScriptedStats::load(60)};
    start();
    item->becomeNotifierItem(true);
    sim.mainQueue.runUntilIdle();
    ASSERT_FALSE(item->iconNames.empty());
    EXPECT_EQ(item->iconNames.back().toStdString(), "corvella_status-ready-symbolic");
    // Filled shapes only: a desktop recolours a symbolic icon by its fill (GNOME), or by the text
    // colour of its scheme (KDE).
    EXPECT_TRUE(item->iconSvg.contains("<path fill=\"currentColor\" class=\"ColorScheme-Text\" d=\"M"));
    EXPECT_TRUE(item->iconSvg.contains("id=\"current-color-scheme\""));
    EXPECT_FALSE(item->iconSvg.contains("stroke"));

    // The desktop's scheme changes: once it has settled, the same name is given again, for the
    // desktop to draw it anew in its new ink; two changes in a row give it once.
    const std::size_t namesBefore = item->iconNames.size();
    sim.appearance.change(host::ColorScheme::dark);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(item->iconNames.size(), namesBefore);
    sim.mainQueue.advance(StatusBarController::iconRedrawDelaySeconds / 2);
    sim.appearance.change(host::ColorScheme::light);
    sim.mainQueue.advance(StatusBarController::iconRedrawDelaySeconds + 0.1);
    ASSERT_EQ(item->iconNames.size(), namesBefore + 1);
    EXPECT_EQ(item->iconNames.back().toStdString(), "corvella_status-ready-symbolic");

    // Each look has a name of its own, given once.
    const std::size_t pictures = item->images.size();
    keepAwake->startSession(0);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(item->iconNames.back().toStdString(), "corvella_status-ready-awake-symbolic");
    const std::size_t names = item->iconNames.size();
    preferences.setIconMode(MenuBarIconMode::glyph);
    item->movePlace();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(item->iconNames.size(), names);
    EXPECT_EQ(item->images.size(), pictures);

    // The chart must be drawn: a picture, in the light ink of the dark bar.
    preferences.setIconMode(MenuBarIconMode::cpuChart);
    sim.mainQueue.runUntilIdle();
    ASSERT_GT(item->images.size(), pictures);
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::white));
    // Back to the glyph: by name again.
    preferences.setIconMode(MenuBarIconMode::glyph);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(item->iconNames.back().toStdString(), "corvella_status-ready-awake-symbolic");
    EXPECT_EQ(item->iconNames.size(), names + 1);
}

TEST_F(StatusBarControllerTest, TheIconWarnsOfAMissingPermissionOnlyWhereTheUserCanGrantIt) {
    const struct {
        const char* name;
        bool grantable;
        bool accessibility;
        bool screenRecording;
        const char* glyph;
    } cases[] = {
        {"grantable and missing", true, true, false, "exclamationmark.triangle"},
        {"grantable and granted", true, true, true, "dock.rectangle"},
        {"decided by the session and missing for good", false, false, false, "dock.rectangle"},
        {"decided by the session and given", false, true, true, "dock.rectangle"},
    };
    for (const auto& c : cases) {
        controller.reset();
        sim.systemSettings.permissionsGrantable = c.grantable;
        sim.accessibility.trusted = c.accessibility;
        sim.screenCapture.granted = c.screenRecording;
        permissions->refresh();
        start();
        EXPECT_EQ(icon().glyphSymbol, c.glyph) << c.name;
    }
    sim.systemSettings.permissionsGrantable = true;
}

TEST_F(StatusBarControllerTest, WhereAClickMayOpenTheMenuTheMenuOpensThePanelToo) {
    start();
    const auto openPanelItem = [this] {
        return controller->menu()->findChild<QAction*>(QStringLiteral("openPanelItem"));
    };
    EXPECT_EQ(openPanelItem(), nullptr) << "an X11 tray opens the panel on a click";

    QSignalSpy areaChanges(controller.get(), &StatusBarController::statusAreaChanged);
    item->becomeNotifierItem(true);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(areaChanges.size(), 1);
    QAction* open = openPanelItem();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(controller->menu()->actions().first(), open);
    open->trigger();
    EXPECT_TRUE(controller->isPanelVisible());

    // The desktop's activation (a click, a double click or the middle button) toggles the panel.
    sim.clock.advance(1);
    item->leftClick();
    EXPECT_FALSE(controller->isPanelVisible());
    sim.clock.advance(1);
    item->leftClick();
    EXPECT_TRUE(controller->isPanelVisible());

    item->becomeNotifierItem(false);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(openPanelItem(), nullptr);
}

TEST_F(StatusBarControllerTest, AnX11TrayWithoutColoursGetsTheInkThatStandsOutFromItsBackground) {
    sim.appearance.scheme = host::ColorScheme::light; // the desktop's word would be dark ink
    inX11Tray = true;
    start();
    const struct {
        const char* name;
        std::optional<QColor> background;
        QColor ink;
    } cases[] = {
        {"a dark bar", QColor(0x20, 0x20, 0x20), Qt::white},
        {"a light bar", QColor(0xe0, 0xe0, 0xd0), Qt::black},
        {"a dark blue bar", QColor(0x10, 0x20, 0x60), Qt::white},
        {"nothing read: the desktop's preference", std::nullopt, Qt::black},
    };
    for (const auto& c : cases) {
        item->background = c.background;
        item->movePlace();
        sim.mainQueue.runUntilIdle();
        EXPECT_EQ(inkOf(item->images.back()), c.ink) << c.name;
    }
    // Published colours come first.
    item->background = QColor(0x20, 0x20, 0x20);
    sim.systemTray.trayColors = host::TrayColors{{0, 0, 0}, {}, {}, {}};
    item->movePlace();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(inkOf(item->images.back()), QColor(Qt::black));
}

TEST_F(StatusBarControllerTest, TheStatusAreaIsFollowed) {
    hostAvailable = false;
    start();
    EXPECT_FALSE(controller->hasStatusArea());
    QSignalSpy areaChanges(controller.get(), &StatusBarController::statusAreaChanged);
    item->hostAvailable = true;
    item->becomeNotifierItem(true);
    EXPECT_TRUE(controller->hasStatusArea());
    EXPECT_EQ(areaChanges.size(), 1);
}
