#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/AlwaysOnTop/MirrorPanel.h"
#include "CorvellaApp/AlwaysOnTop/WindowMirror.h"
#include "CorvellaCore/Domain/WindowProperties.h"
#include "tests/CorvellaApp/AlwaysOnTop/FakeWindowStreams.h"
#include "tests/support/AppRig.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

namespace {

constexpr std::int64_t ownPid = 4242;

class AlwaysOnTopControllerTest : public ::testing::Test, protected test::AppRig {
protected:
    AlwaysOnTopControllerTest() {
        sim.accessibility.trusted = true;
        sim.screenCapture.granted = true;
        permissions.refresh();
        editor = launch("org.example.Editor", "Editor");
        viewer = launch("org.example.Viewer", "Viewer");
        addWindow(10, editor, "Notes", {100, 100, 400, 300});
        addWindow(11, editor, "Draft", {150, 150, 400, 300});
        addWindow(12, editor, "", {200, 200, 400, 300});
        addWindow(13, editor, "Plan", {250, 250, 400, 300});
        addWindow(20, viewer, "Photo", {0, 0, 640, 480});
        streams.capturable = {10, 11, 12, 13, 20};
        controller.start();
    }

    host::RunningApplication launch(const std::string& identifier, const std::string& name) {
        host::RunningApplication app = sim.workspace.launch(identifier, name);
        sim.desktop.addApplication(std::int32_t(app.processIdentifier), identifier, name);
        return app;
    }
    void addWindow(std::uint32_t number, const host::RunningApplication& app, const std::string& title,
                   host::SimulatedFrame frame) {
        sim.desktop.addWindow(number, std::int32_t(app.processIdentifier), title).frame = frame;
    }
    // Brings `number` to the front with its application and records the focus change.
    void focus(std::uint32_t number) {
        sim.desktop.bringToFront(number);
        focusOrder.insert(focusOrder.begin(), number);
        const auto owner = sim.desktop.window(number)->ownerPid;
        sim.desktop.frontmostPid = owner;
        sim.workspace.activate(owner);
        if (onRecord)
            onRecord();
    }
    void pinFocused(std::uint32_t number) {
        focus(number);
        controller.toggleFrontWindow();
    }
    std::vector<std::uint32_t> pinned() const {
        std::vector<std::uint32_t> ids;
        for (const auto& pin : controller.pins())
            ids.push_back(pin.windowID);
        return ids;
    }
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& line : sim.log.lines())
            if (line.category == host::LogCategory::alwaysOnTop)
                lines.push_back(line.message);
        return lines;
    }
    bool shown(std::uint32_t number) {
        WindowMirror* mirror = controller.mirror(number);
        return mirror && mirror->panel().isVisible();
    }
    // Lets every copy's lookups and starts finish and sends each running stream a frame.
    void deliverFrames() {
        streams.finishAll();
        for (const auto id : std::set(streams.running))
            streams.sendFrame(id);
    }
    // What a second controller beside the fixture's takes: the same host, permissions and streams,
    // no focus history, and beeps counted.
    AlwaysOnTopController::Dependencies otherController(std::int64_t pid) {
        return {
            .streams = streams,
            .focusHistory = {},
            .ownPid = pid,
            .beep = [this] { ++beeps; },
            .showToolsPage = [] {},
            .focusWindow = {},
        };
    }
    host::SimulatedHost& sim = test::simulatedHost();
    test::FakeWindowStreams streams;
    std::vector<std::uint32_t> focusOrder;
    std::function<void()> onRecord;
    int beeps = 0;
    int toolsPages = 0;
    std::vector<std::pair<std::int32_t, std::uint32_t>> focusRequests;
    host::RunningApplication editor;
    host::RunningApplication viewer;
    AlwaysOnTopController controller{
        windowEnvironment(),
        {
            .streams = streams,
            .focusHistory = {.order = [this] { return focusOrder; },
                             .setOnRecord =
                                 [this](std::function<void()> hook) { onRecord = std::move(hook); }},
            .ownPid = ownPid,
            .beep = [this] { ++beeps; },
            .showToolsPage = [this] { ++toolsPages; },
            .focusWindow = [this](std::int32_t pid,
                                  std::uint32_t id) { focusRequests.emplace_back(pid, id); },
            .showNotice = [this](const QString& text) { notices.push_back(text); },
        }};
    std::vector<QString> notices;
};

} // namespace

TEST_F(AlwaysOnTopControllerTest, PinningTheFocusedWindowAndTogglingItAgainUnpinsIt) {
    QSignalSpy changed(&controller, &AlwaysOnTopController::pinsChanged);
    pinFocused(10);
    ASSERT_EQ(controller.pins().size(), 1u);
    const AlwaysOnTopController::Pin& pin = controller.pins()[0];
    EXPECT_EQ(pin.windowID, 10u);
    EXPECT_EQ(pin.pid, editor.processIdentifier);
    EXPECT_EQ(pin.title, "Notes");
    EXPECT_EQ(pin.element, sim.desktop.windowElement(10));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(beeps, 0);

    controller.toggleFrontWindow();
    EXPECT_TRUE(controller.pins().empty());
    EXPECT_EQ(controller.mirror(10), nullptr);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"pinned a window of org.example.Editor", "unpinned; 0 left"}));
}

// Where the window manager keeps another application's window above the others itself (GNOME
// under Wayland, through Corvella's shell extension), the pin is that window: no copy is made, up
// to three are kept, and each is let go when unpinned.
TEST_F(AlwaysOnTopControllerTest, WhereTheWindowManagerKeepsWindowsAboveAPinIsTheWindowItself) {
    sim.windowServer.windowManagerKeepsAbove = true;
    pinFocused(10);
    pinFocused(11);
    focus(20);
    deliverFrames();
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{10, 11}));
    EXPECT_EQ(sim.windowServer.keptAbove, (std::set<std::uint32_t>{10, 11}));
    EXPECT_EQ(controller.mirror(10), nullptr);
    EXPECT_EQ(controller.mirror(11), nullptr);
    EXPECT_TRUE(streams.running.empty());

    pinFocused(13);
    pinFocused(20);
    EXPECT_EQ(beeps, 1) << "a fourth pin is refused";
    EXPECT_EQ(sim.windowServer.keptAbove, (std::set<std::uint32_t>{10, 11, 13}));

    pinFocused(11);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{10, 13}));
    EXPECT_EQ(sim.windowServer.keptAbove, (std::set<std::uint32_t>{10, 13}));
    controller.unpin(13);
    EXPECT_EQ(sim.windowServer.keptAbove, (std::set<std::uint32_t>{10}));
}

// A window the window manager keeps above leaves the pins as soon as the window manager says that
// windows changed and it is no longer listed, a minimised one stays; an unreadable list drops none.
TEST_F(AlwaysOnTopControllerTest, AWindowKeptAboveThatClosesIsDroppedWhenTheWindowManagerTells) {
    // The fixture's controller started before the window manager kept windows above.
    sim.windowServer.windowManagerKeepsAbove = true;
    AlwaysOnTopController fresh{windowEnvironment(), otherController(ownPid)};
    fresh.start();
    focus(10);
    fresh.toggleFrontWindow();
    focus(11);
    fresh.toggleFrontWindow();
    QSignalSpy changed(&fresh, &AlwaysOnTopController::pinsChanged);
    const auto pinnedOf = [&] {
        std::vector<std::uint32_t> ids;
        for (const auto& pin : fresh.pins())
            ids.push_back(pin.windowID);
        return ids;
    };
    ASSERT_EQ(pinnedOf(), (std::vector<std::uint32_t>{10, 11}));

    sim.desktop.window(11)->minimized = true;
    sim.windowServer.windowsChanged();
    EXPECT_EQ(pinnedOf(), (std::vector<std::uint32_t>{10, 11})) << "a minimised window is still there";

    std::erase_if(sim.desktop.windows,
                  [](const host::SimulatedWindow& window) { return window.number == 10; });
    sim.windowServer.windowListAvailable = false;
    sim.windowServer.windowsChanged();
    EXPECT_EQ(pinnedOf(), (std::vector<std::uint32_t>{10, 11})) << "an unreadable list drops nothing";

    sim.windowServer.windowListAvailable = true;
    sim.windowServer.windowsChanged();
    EXPECT_EQ(pinnedOf(), (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(sim.windowServer.keptAbove, (std::set<std::uint32_t>{10, 11}))
        << "nothing is asked of the window manager for a window that is gone";
    // A free place again: a fourth pin is no longer refused once one closed.
    focus(12);
    fresh.toggleFrontWindow();
    focus(13);
    fresh.toggleFrontWindow();
    EXPECT_EQ(pinnedOf(), (std::vector<std::uint32_t>{11, 12, 13}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(AlwaysOnTopControllerTest, RefusalsBeepAndChangeNothing) {
    // No application in front.
    sim.workspace.activate(0);
    controller.toggleFrontWindow();
    EXPECT_EQ(beeps, 1);

    // A front application without a focused window, or whose window has no number.
    sim.workspace.activate(viewer.processIdentifier);
    sim.desktop.window(20)->minimized = true;
    controller.toggleFrontWindow();
    EXPECT_EQ(beeps, 2);
    sim.desktop.window(20)->minimized = false;
    sim.accessibility.windowNumberLookupPresent = false;
    controller.toggleFrontWindow();
    EXPECT_EQ(beeps, 3);
    sim.accessibility.windowNumberLookupPresent = true;

    // A fourth window while three are pinned.
    pinFocused(10);
    pinFocused(11);
    pinFocused(12);
    pinFocused(13);
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{10, 11, 12}));
    // One of the three still toggles off.
    pinFocused(11);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{10, 12}));
    EXPECT_EQ(toolsPages, 0);
}

TEST_F(AlwaysOnTopControllerTest, OwnApplicationInFrontBeeps) {
    AlwaysOnTopController own{windowEnvironment(), otherController(editor.processIdentifier)};
    focus(10);
    own.toggleFrontWindow();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(own.pins().empty());
}

TEST_F(AlwaysOnTopControllerTest, WithoutPermissionNewPinsBeepAndOpenTheToolsPageButUnpinningStillWorks) {
    pinFocused(10);
    sim.screenCapture.granted = false;
    permissions.refresh();
    pinFocused(11);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(toolsPages, 1);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{10}));
    pinFocused(10);
    EXPECT_TRUE(controller.pins().empty());
    EXPECT_EQ(beeps, 1);
}

TEST_F(AlwaysOnTopControllerTest, AWindowWithoutATitleIsListedUnderItsApplication) {
    pinFocused(12);
    ASSERT_EQ(controller.pins().size(), 1u);
    EXPECT_EQ(controller.pins()[0].title, "Editor");
}

TEST_F(AlwaysOnTopControllerTest, TheCopyStepsAsideWhileTheWindowIsInUseAndStandsOverItOtherwise) {
    pinFocused(10);
    WindowMirror* mirror = controller.mirror(10);
    ASSERT_NE(mirror, nullptr);
    deliverFrames();
    // The pinned window is the focused one of the front application: hidden, and without Stage
    // Manager not streaming.
    EXPECT_FALSE(shown(10));
    EXPECT_FALSE(mirror->wantsStream());

    sim.desktop.window(10)->frame = {120, 130, 500, 350};
    focus(20);
    deliverFrames();
    EXPECT_TRUE(shown(10));
    EXPECT_EQ(mirror->panel().geometry(), QRect(120, 130, 500, 350));
    EXPECT_TRUE(mirror->isStreaming());

    // Back in the pinned window: hidden again, its stream stopped.
    focus(10);
    EXPECT_FALSE(shown(10));
    EXPECT_FALSE(mirror->isStreaming());
    EXPECT_TRUE(streams.running.empty());
}

TEST_F(AlwaysOnTopControllerTest, WithStageManagerTheHiddenCopyOfTheFocusedWindowKeepsStreaming) {
    setStageManager(true);
    pinFocused(10);
    streams.finishAll();
    WindowMirror* mirror = controller.mirror(10);
    ASSERT_NE(mirror, nullptr);
    EXPECT_FALSE(shown(10));
    EXPECT_TRUE(mirror->isStreaming());
    EXPECT_EQ(mirror->size(), (WindowSize{400, 300}));
}

TEST_F(AlwaysOnTopControllerTest, MinimizedHiddenOrOffDesktopWindowsHaveTheirCopiesHiddenAndStopped) {
    sim.desktop.displays = {{.display = "Main", .current = 1, .spaces = {{1, false}, {2, false}}}};
    for (auto& window : sim.desktop.windows)
        window.spaces = {1};
    pinFocused(10);
    focus(20);
    deliverFrames();
    ASSERT_TRUE(shown(10));

    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"minimized", [this](bool on) { sim.desktop.window(10)->minimized = on; }},
        {"hidden", [this](bool on) { sim.workspace.running(editor.processIdentifier)->hidden = on; }},
        {"other desktop", [this](bool on) { sim.desktop.window(10)->spaces = {on ? 2u : 1u}; }},
        {"no desktop", [this](bool on) { sim.desktop.window(10)->spaces = on ? std::vector<std::uint64_t>{} : std::vector<std::uint64_t>{1}; }},
    };
    for (const Case& c : cases) {
        c.set(true);
        sim.workspace.activate(viewer.processIdentifier);
        EXPECT_FALSE(shown(10)) << c.name;
        EXPECT_FALSE(controller.mirror(10)->isStreaming()) << c.name;
        c.set(false);
        sim.workspace.activate(viewer.processIdentifier);
        deliverFrames();
        EXPECT_TRUE(shown(10)) << c.name;
    }
}

TEST_F(AlwaysOnTopControllerTest, UnknownDesktopsCountAsShown) {
    sim.desktop.displays = {{.display = "Main", .current = 1, .spaces = {{1, false}}}};
    sim.windowServer.missing = {host::WindowServer::Function::copySpacesForWindows};
    pinFocused(10);
    focus(20);
    deliverFrames();
    EXPECT_TRUE(shown(10));

    sim.windowServer.missing = {host::WindowServer::Function::copyManagedDisplaySpaces};
    sim.desktop.window(10)->spaces = {7};
    sim.workspace.activate(viewer.processIdentifier);
    EXPECT_TRUE(shown(10));
}

TEST_F(AlwaysOnTopControllerTest, QuittingTheOwnerRemovesItsPinsAndCopies) {
    pinFocused(10);
    pinFocused(11);
    pinFocused(20);
    focus(20);
    deliverFrames();
    ASSERT_TRUE(shown(10));
    WindowMirror* mirror = controller.mirror(10);
    sim.workspace.quit("org.example.Editor");
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{20}));
    EXPECT_EQ(controller.mirror(10), nullptr);
    EXPECT_EQ(controller.mirror(11), nullptr);
    EXPECT_FALSE(mirror->panel().isVisible());
    EXPECT_EQ(streams.running.size(), 0u);
}

TEST_F(AlwaysOnTopControllerTest, WindowsThatCloseOrCannotBeCapturedAreUnpinned) {
    pinFocused(10);
    pinFocused(11);
    focus(20);
    // Window 10 closes: the next update drops it.
    std::erase_if(sim.desktop.windows, [](const host::SimulatedWindow& window) { return window.number == 10; });
    sim.workspace.activate(viewer.processIdentifier);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{11}));
    // Window 11 cannot be captured: its copy reports it gone.
    streams.capturable.erase(11);
    streams.finishFinds();
    EXPECT_TRUE(controller.pins().empty());
}

TEST_F(AlwaysOnTopControllerTest, ANonsenseFrameHidesTheCopy) {
    pinFocused(10);
    focus(20);
    deliverFrames();
    ASSERT_TRUE(shown(10));
    sim.desktop.setAttribute(sim.desktop.windowElement(10), "AXSize",
                             host::AXSize{std::numeric_limits<double>::quiet_NaN(), 300});
    sim.workspace.activate(viewer.processIdentifier);
    EXPECT_FALSE(shown(10));
    EXPECT_FALSE(controller.mirror(10)->isStreaming());
}

TEST_F(AlwaysOnTopControllerTest, ClickingACopyFocusesTheRealWindow) {
    pinFocused(10);
    focus(20);
    deliverFrames();
    ASSERT_TRUE(shown(10));
    QTest::mouseClick(&controller.mirror(10)->panel(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(focusRequests, (std::vector<std::pair<std::int32_t, std::uint32_t>>{
                                 {std::int32_t(editor.processIdentifier), 10u}}));
}

TEST_F(AlwaysOnTopControllerTest, UnpinningAWindowThatIsNotPinnedOnlyLogs) {
    pinFocused(10);
    controller.unpin(99);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{10}));
    EXPECT_EQ(logLines().back(), "unpinned; 1 left");
}

TEST_F(AlwaysOnTopControllerTest, WithoutAnAccessibilityTreeTheWindowListNamesPlacesAndHidesTheWindow) {
    // As on X11: every accessibility call on the editor's elements answers that the interface is off.
    sim.desktop.unresponsiveProcesses[std::int32_t(editor.processIdentifier)] = host::AXError::apiDisabled;
    sim.accessibility.windowNumberLookupPresent = false;
    focus(11);
    focus(10);
    controller.toggleFrontWindow();
    ASSERT_EQ(pinned(), (std::vector<std::uint32_t>{10}));
    EXPECT_EQ(controller.pins()[0].title, "Notes");

    sim.desktop.window(10)->frame = {120, 130, 500, 350};
    focus(20);
    deliverFrames();
    EXPECT_TRUE(shown(10));
    EXPECT_EQ(controller.mirror(10)->panel().geometry(), QRect(120, 130, 500, 350));

    // Off screen on a shown desktop: minimized.
    sim.desktop.window(10)->onScreen = false;
    sim.workspace.activate(viewer.processIdentifier);
    EXPECT_FALSE(shown(10));

    // A front application with no window on screen gets a beep.
    sim.desktop.window(11)->onScreen = false;
    sim.workspace.activate(editor.processIdentifier);
    sim.desktop.window(12)->onScreen = false;
    sim.desktop.window(13)->onScreen = false;
    controller.toggleFrontWindow();
    EXPECT_EQ(beeps, 1);
}

// Where the window manager keeps a pinned window above (GNOME under Wayland) and no accessibility
// tree names the focused window, the window list lists the pinned window in the layer above the
// ordinary ones: the pin key still finds it there and lets it go. A front application with no window
// to take is named in the log.
TEST_F(AlwaysOnTopControllerTest, WithoutAnAccessibilityTreeAWindowKeptAboveIsFoundAgainAndLetGo) {
    sim.windowServer.windowManagerKeepsAbove = true;
    sim.desktop.unresponsiveProcesses[std::int32_t(editor.processIdentifier)] = host::AXError::apiDisabled;
    sim.accessibility.windowNumberLookupPresent = false;
    focus(11);
    focus(10);
    controller.toggleFrontWindow();
    ASSERT_EQ(pinned(), (std::vector<std::uint32_t>{10}));
    ASSERT_EQ(sim.windowServer.keptAbove, (std::set<std::uint32_t>{10}));
    // As the window manager lists it from now on.
    sim.desktop.window(10)->layer = std::int32_t(WindowProperty::keptAboveLayer);

    controller.toggleFrontWindow();
    EXPECT_TRUE(pinned().empty());
    EXPECT_TRUE(sim.windowServer.keptAbove.empty());
    EXPECT_EQ(beeps, 0);

    for (const std::uint32_t number : {10u, 11u, 12u, 13u})
        sim.desktop.window(number)->onScreen = false;
    controller.toggleFrontWindow();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(sim.log.contains(host::LogCategory::alwaysOnTop, "no window of org.example.Editor"))
        << ::testing::PrintToString(logLines());
}

// Where no window can be found at all, the pin key says why by the pointer and in the log, besides
// the beep: without a window manager (X11 with no client list) and on a desktop that lets no
// application reach other windows (Wayland). A window list with nothing in front only beeps.
TEST_F(AlwaysOnTopControllerTest, APinWithNoWindowsToFindSaysWhyByThePointer) {
    sim.workspace.activate(0);
    controller.toggleFrontWindow();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(notices.empty());

    const struct {
        const char* name;
        bool accessibility, grantable;
        const char* notice;
        const char* logged;
    } cases[] = {
        {"no window manager", true, false, "pinning needs a window manager", "no window manager lists"},
        {"a desktop that forbids it", false, false, "doesn't let apps reach other apps' windows",
         "lets no application reach"},
    };
    sim.windowServer.windowListAvailable = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.accessibility.trusted = c.accessibility;
        sim.systemSettings.permissionsGrantable = c.grantable;
        permissions.refresh();
        notices.clear();
        const int beepsBefore = beeps;
        controller.toggleFrontWindow();
        EXPECT_EQ(beeps, beepsBefore + 1);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices.front().contains(QString::fromLatin1(c.notice))) << notices.front().toStdString();
        EXPECT_TRUE(sim.log.contains(host::LogCategory::alwaysOnTop, c.logged));
    }
    EXPECT_TRUE(controller.pins().empty());

    // Set up and waiting for the next login: that is the reason given.
    sim.systemSettings.waitsForLogin = true;
    sim.accessibility.trusted = false;
    permissions.refresh();
    notices.clear();
    controller.toggleFrontWindow();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().toStdString(), "Log out and back in to finish setting up window tools.");
    sim.systemSettings.waitsForLogin = false;
}

// A panel of ours takes the front before its pin button is pressed: the window it pins is the one
// in front before the panel opened, taken then.
TEST_F(AlwaysOnTopControllerTest, AWindowTakenEarlierIsPinnedWhateverIsInFrontLater) {
    focus(11);
    const auto taken = controller.windowInFront();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->windowID, 11u);
    EXPECT_EQ(taken->application.processIdentifier, editor.processIdentifier);

    focus(20);
    controller.toggle(taken);
    EXPECT_EQ(pinned(), (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(controller.pins().front().title, "Draft");
    // The copy keeps the window's whole picture from its making until the window is unpinned.
    EXPECT_EQ(streams.kept, (std::map<std::uint32_t, int>{{11, 1}}));
    controller.toggle(taken);
    EXPECT_TRUE(pinned().empty());
    EXPECT_TRUE(streams.kept.empty());
    EXPECT_EQ(beeps, 0);

    // Nothing was in front to take: a beep.
    controller.toggle(std::nullopt);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(pinned().empty());
}
