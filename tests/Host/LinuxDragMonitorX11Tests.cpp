// The drag watch on a real X server: a private Xvfb started by the test (skipped when Xvfb is not
// installed), with another client pressing the button through XTEST and taking the drag selection.
#include "Host/Linux/X11/LinuxDragMonitor.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"
// The toolkit before the X11 headers, whose macros clash with its names.
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/XDragSource.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace corvella;
using namespace corvella::host;
using corvella::test::PrivateXServer;
using corvella::test::XDragSource;
using Type = GlobalMouseEvent::Type;

namespace {

constexpr int waitMilliseconds = 10000;

std::vector<Type> typesOf(const std::vector<GlobalMouseEvent>& events) {
    std::vector<Type> types;
    for (const GlobalMouseEvent& event : events)
        types.push_back(event.type);
    return types;
}

TEST(LinuxDragMonitorOnX11Test, ReportsTheLeftButtonEverywhereWhileWatched) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    XDragSource source(server.name());
    ASSERT_TRUE(source.ok());
    LinuxDragMonitor monitor(server.name());
    ASSERT_TRUE(monitor.isAvailable());

    // The server's one screen, y growing upwards.
    ASSERT_EQ(monitor.screens().size(), 1u);
    EXPECT_EQ(monitor.screens()[0].frame, (DropZoneRect{0, 0, 640, 480}));
    EXPECT_EQ(monitor.desktopHeight(), 480);
    // The pointer stands at the centre of its pixel: on the top row it is still on the screen.
    source.moveTo(100, 30);
    EXPECT_EQ(monitor.pointerLocation(), (DropZonePoint{100.5, 449.5}));
    source.moveTo(0, 0);
    EXPECT_EQ(monitor.pointerLocation(), (DropZonePoint{0.5, 479.5}));
    EXPECT_TRUE(monitor.screens()[0].frame.contains(monitor.pointerLocation()));

    std::vector<GlobalMouseEvent> events;
    Subscription watching = monitor.monitorLeftMouse([&events](const GlobalMouseEvent& e) { events.push_back(e); });
    ASSERT_TRUE(watching.isActive());
    // Moving without the button is no drag.
    source.moveTo(120, 40);
    source.press();
    source.moveTo(130, 40);
    source.moveTo(140, 50);
    source.release();
    source.moveTo(150, 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty() && events.back().type == Type::leftUp; },
                                waitMilliseconds));
    QTest::qWait(50);
    EXPECT_EQ(typesOf(events), (std::vector<Type>{Type::leftDown, Type::leftDragged, Type::leftDragged, Type::leftUp}));
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i].timestamp, events[i - 1].timestamp);

    // Once the watch ends nothing more is reported.
    watching.reset();
    events.clear();
    source.press();
    source.moveTo(160, 60);
    source.release();
    QTest::qWait(200);
    EXPECT_TRUE(events.empty());
}

// A pointer that moves by absolute positions (a tablet, a touch screen, a virtual machine's pointer)
// may move with no raw motion at all, as a warp of the pointer does: while the button is held the
// watch follows the pointer's position, and tells each move as a drag, in time order. Once the
// button is let go a move tells nothing.
TEST(LinuxDragMonitorOnX11Test, APointerMovedWithoutRawMotionIsFollowedWhileTheButtonIsHeld) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    XDragSource source(server.name());
    ASSERT_TRUE(source.ok());
    Display* warper = XOpenDisplay(server.name().c_str());
    ASSERT_TRUE(warper);
    const auto warpTo = [&](int x, int y) {
        XWarpPointer(warper, None, DefaultRootWindow(warper), 0, 0, 0, 0, x, y);
        XSync(warper, False);
    };
    LinuxDragMonitor monitor(server.name());
    ASSERT_TRUE(monitor.isAvailable());
    std::vector<GlobalMouseEvent> events;
    std::vector<double> xs;
    Subscription watching = monitor.monitorLeftMouse([&](const GlobalMouseEvent& e) {
        events.push_back(e);
        if (e.type == Type::leftDragged)
            xs.push_back(monitor.pointerLocation().x);
    });
    source.moveTo(100, 100);
    source.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.empty(); }, waitMilliseconds));
    for (const int x : {220, 340, 460, 130}) {
        warpTo(x, 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !xs.empty() && xs.back() == x + 0.5; }, waitMilliseconds))
            << "the move to " << x << " was not told";
    }
    for (std::size_t i = 1; i < events.size(); ++i)
        EXPECT_GE(events[i].timestamp, events[i - 1].timestamp);

    source.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.back().type == Type::leftUp; }, waitMilliseconds));
    warpTo(300, 300);
    // The next press comes after the move; nothing came between the release and it.
    source.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.back().type == Type::leftDown; }, waitMilliseconds));
    EXPECT_EQ(events[events.size() - 2].type, Type::leftUp);
    source.release();
    XCloseDisplay(warper);
}

TEST(LinuxDragMonitorOnX11Test, CountsDragsAndReadsTheirTypesFromTheOwner) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    XDragSource source(server.name());
    ASSERT_TRUE(source.ok());
    LinuxDragMonitor monitor(server.name());
    ASSERT_TRUE(monitor.isAvailable());
    EXPECT_EQ(monitor.dragChangeCount(), 0);
    EXPECT_TRUE(monitor.dragTypes().empty());

    source.beginDrag({"text/uri-list", "UTF8_STRING"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            source.serve();
            return !monitor.dragTypes().empty();
        },
        waitMilliseconds));
    EXPECT_EQ(monitor.dragChangeCount(), 1);
    EXPECT_EQ(monitor.dragTypes(), (std::vector<std::string>{"TARGETS", "text/uri-list", "UTF8_STRING"}));

    // The drag ends: the count moves on and nothing is offered any more.
    source.endDrag();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.dragChangeCount() == 2; }, waitMilliseconds));
    EXPECT_TRUE(monitor.dragTypes().empty());

    // A new drag replaces the types of the last.
    source.beginDrag({"image/png"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            source.serve();
            return !monitor.dragTypes().empty();
        },
        waitMilliseconds));
    EXPECT_EQ(monitor.dragChangeCount(), 3);
    EXPECT_EQ(monitor.dragTypes(), (std::vector<std::string>{"TARGETS", "image/png"}));
}

// Toolkits tell a drag's types in different ways: GTK answers TARGETS, Qt refuses it; both list more
// than three types in XdndTypeList (Qt only after taking the selection) and name up to three in the
// XdndEnter message sent to the drop target under the pointer.
TEST(LinuxDragMonitorOnX11Test, LearnsTheTypesOfADragFromEveryKindOfSource) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    using Toolkit = XDragSource::Toolkit;
    const std::vector<std::string> two{"text/uri-list", "UTF8_STRING"};
    const std::vector<std::string> five{"text/uri-list", "text/x-moz-url", "text/plain", "UTF8_STRING",
                                        "STRING"};
    struct Case {
        const char* name;
        Toolkit toolkit;
        std::vector<std::string> offered;
        bool typeListLater;
        std::vector<std::string> learnt;
        bool entersOurTarget;
    };
    const Case cases[] = {
        {"answers TARGETS",
         Toolkit::answersTargets,
         two,
         false,
         {"TARGETS", "text/uri-list", "UTF8_STRING"},
         false},
        {"refuses TARGETS, types inline in XdndEnter", Toolkit::refusesTargets, two, false, two, true},
        {"refuses TARGETS, lists its types after taking the selection", Toolkit::refusesTargets, five, true,
         five, false},
        {"lists its types before taking the selection", Toolkit::answersTargets, five, false, five, false},
    };
    LinuxDragMonitor monitor(server.name());
    ASSERT_TRUE(monitor.isAvailable());
    int releases = 0;
    Subscription watching = monitor.monitorLeftMouse([&releases](const GlobalMouseEvent& event) {
        if (event.type == Type::leftUp)
            ++releases;
    });
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XDragSource source(server.name(), c.toolkit);
        ASSERT_TRUE(source.ok());
        const std::int64_t count = monitor.dragChangeCount();
        source.moveTo(x, 200);
        source.press();
        source.moveTo(x + 2, 200);
        source.beginDrag(c.offered, c.typeListLater);
        bool entered = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                source.serve();
                // Moving on, as the user does: the source looks for a target at every move.
                source.moveTo(x += 1, 200);
                entered = entered || source.target() != None;
                return !monitor.dragTypes().empty();
            },
            waitMilliseconds));
        EXPECT_EQ(monitor.dragChangeCount(), count + 1);
        EXPECT_EQ(monitor.dragTypes(), c.learnt);
        EXPECT_EQ(entered, c.entersOurTarget);
        // Our target is gone as soon as the types are known: the drag goes on to what lies beneath.
        QTest::qWait(50);
        source.serve();
        source.moveTo(x += 1, 200);
        EXPECT_EQ(source.target(), None);
        const int released = releases;
        source.release();
        source.endDrag();
        ASSERT_TRUE(QTest::qWaitFor([&] { return releases > released && monitor.dragTypes().empty(); },
                                    waitMilliseconds));
        x += 40;
    }
}

// A real Qt program drags a file: the drag is started by the pointer, moved through XTEST as a user
// moves it (raw motion, unlike a warp), and its types are learnt although Qt refuses TARGETS.
TEST(LinuxDragMonitorOnX11Test, LearnsTheTypesOfAQtProgramsDrag) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    LinuxDragMonitor monitor(server.name());
    ASSERT_TRUE(monitor.isAvailable());
    Subscription watching = monitor.monitorLeftMouse([](const GlobalMouseEvent&) {});
    XDragSource pointer(server.name());
    ASSERT_TRUE(pointer.ok());

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.name()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CORVELLA_TEST_QT_DRAG_SOURCE), {});
    ASSERT_TRUE(program.waitForStarted(waitMilliseconds));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program.readAllStandardOutput().contains("ready"); }, waitMilliseconds));

    const std::int64_t count = monitor.dragChangeCount();
    pointer.moveTo(50, 50);
    pointer.press();
    int x = 50;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pointer.moveTo(x += 3, 60);
            return !monitor.dragTypes().empty();
        },
        waitMilliseconds))
        << "the drag's types were never learnt";
    EXPECT_EQ(monitor.dragChangeCount(), count + 1);
    const std::vector<std::string> types = monitor.dragTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), "text/uri-list"), types.end());
    pointer.moveTo(x += 3, 60);
    pointer.release();
    QByteArray output;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            output += program.readAllStandardOutput();
            return output.contains("dropped");
        },
        waitMilliseconds))
        << "the drag never ended";
    program.kill();
    program.waitForFinished(waitMilliseconds);
}

TEST(LinuxDragMonitorTest, AnswersAbsentWithoutAnX11Display) {
    const auto expectAbsent = [](LinuxDragMonitor& monitor, const char* name) {
        EXPECT_FALSE(monitor.isAvailable()) << name;
        bool called = false;
        EXPECT_FALSE(monitor.monitorLeftMouse([&called](const GlobalMouseEvent&) { called = true; }).isActive())
            << name;
        EXPECT_EQ(monitor.dragChangeCount(), 0) << name;
        EXPECT_TRUE(monitor.dragTypes().empty()) << name;
        EXPECT_FALSE(called) << name;
    };
    LinuxDragMonitor unreachable(std::string(test::unreachableDisplayName));
    expectAbsent(unreachable, "unreachable display");

    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const test::ScopedEnvironment display("DISPLAY", server.name());
    const test::ScopedEnvironment sessionType("XDG_SESSION_TYPE", std::nullopt);
    {
        // The session's display is not used under Wayland, even where it answers.
        const test::ScopedEnvironment wayland("WAYLAND_DISPLAY", std::string("wayland-0"));
        LinuxDragMonitor monitor;
        expectAbsent(monitor, "wayland session");
    }
    const test::ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    LinuxDragMonitor monitor;
    EXPECT_TRUE(monitor.isAvailable());
}

} // namespace
