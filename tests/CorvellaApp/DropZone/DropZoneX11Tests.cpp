// Summoning the shelf by a real drag on a private Xvfb (skipped when Xvfb is not installed): another
// client drives the pointer through XTEST and takes the drag selection as a dragging program does.
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "Host/Linux/X11/LinuxDragMonitor.h"
#include "tests/CorvellaApp/DropZone/DropZoneTestSupport.h"
#include "tests/support/PrivateXServer.h"
// The toolkit before the X11 headers, whose macros clash with its names.
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/XDragSource.h"

#include <memory>

using namespace corvella;
using Type = host::GlobalMouseEvent::Type;

namespace {

constexpr int waitMilliseconds = 10000;

class DropZoneOnX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (server.name().empty())
            GTEST_SKIP() << "Xvfb is not installed";
        source = std::make_unique<test::XDragSource>(server.name());
        ASSERT_TRUE(source->ok());
        monitor = std::make_unique<host::LinuxDragMonitor>(server.name());
        ASSERT_TRUE(monitor->isAvailable());
        fixture = std::make_unique<test::DropZoneFixture>(monitor.get());
        // Counts the button events the controller has been through: it watched first.
        fixture->controller->start();
        counting = monitor->monitorLeftMouse([this](const host::GlobalMouseEvent&) { ++seen; });
    }
    void TearDown() override {
        counting.reset();
        fixture.reset();
        monitor.reset();
        source.reset();
    }

    // One step of the pointer, waited for until the controller has had it.
    void step(void (test::XDragSource::*action)(), int x = 0, int y = 0) {
        const int before = seen;
        if (action)
            (source.get()->*action)();
        else
            source->moveTo(x, y);
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen > before; }, waitMilliseconds));
    }
    void moveTo(int x, int y) { step(nullptr, x, y); }
    // Starts a drag of files at (x, y): the button goes down, the pointer moves a little, and the
    // dragging program takes the selection and tells its types.
    void beginFileDrag(int x, int y) {
        source->moveTo(x, y);
        step(&test::XDragSource::press);
        moveTo(x + 2, y);
        source->beginDrag({"text/uri-list", "text/plain"});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                source->serve();
                return !monitor->dragTypes().empty();
            },
            waitMilliseconds));
    }
    bool visible() const { return fixture->controller->isPanelVisible(); }

    test::PrivateXServer server;
    std::unique_ptr<test::XDragSource> source;
    std::unique_ptr<host::LinuxDragMonitor> monitor;
    std::unique_ptr<test::DropZoneFixture> fixture;
    host::Subscription counting;
    int seen = 0;
};

TEST_F(DropZoneOnX11Test, AFileDragPushedAgainstTheTopEdgeShowsTheShelfBelowIt) {
    fixture->changeSettings([](AppSettings& s) {
        s.dropZoneShake = false;
        s.dropZoneTopEdge = true;
    });
    beginFileDrag(320, 240);
    moveTo(330, 100);
    EXPECT_FALSE(visible());
    moveTo(320, 0);
    ASSERT_TRUE(visible());
    // Centred under the middle of the top edge.
    const QWidget* panel = fixture->controller->panel();
    EXPECT_EQ(panel->x() + panel->width() / 2, 320);

    // Released with nothing dropped: the empty shelf goes a second later.
    step(&test::XDragSource::release);
    source->endDrag();
    fixture->simulated.mainQueue.advance(0.9);
    EXPECT_TRUE(visible());
    fixture->simulated.mainQueue.advance(0.2);
    EXPECT_FALSE(visible());
}

TEST_F(DropZoneOnX11Test, ShakingAFileDragShowsTheShelfButMovingAWindowDoesNot) {
    fixture->changeSettings([](AppSettings& s) {
        s.dropZoneShake = true;
        s.dropZoneTopEdge = false;
    });
    const auto shake = [this] {
        for (int i = 0; i < 12; ++i)
            moveTo(i % 2 == 0 ? 300 : 360, 240);
    };

    // The same gesture without a drag (a window moved by its title bar) shows nothing.
    source->moveTo(300, 240);
    step(&test::XDragSource::press);
    shake();
    EXPECT_FALSE(visible());
    step(&test::XDragSource::release);

    beginFileDrag(300, 240);
    shake();
    EXPECT_TRUE(visible());
    step(&test::XDragSource::release);
}

} // namespace
