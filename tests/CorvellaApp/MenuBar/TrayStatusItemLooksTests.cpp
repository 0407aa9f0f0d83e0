// When the X11 tray icon looks at the place it was given: only while a tray runs, so an idle
// program on a desktop without one keeps no timer for it.
#include "CorvellaApp/MenuBar/TrayStatusItem.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <gtest/gtest.h>

#include <optional>

using namespace corvella;

namespace {

class TrayStatusItemLooksTest : public ::testing::Test {
protected:
    host::SimulatedHost& simulated = test::simulatedHost();
    // The simulated tray's StatusNotifierItem finds no bus: the item can only be an icon in an X11 tray.
    TrayStatusItem item{{simulated.mainQueue, simulated.systemTray, simulated.log, simulated.fileOperations},
                        test::hostDirectory().path() / "icons"};
};

TEST_F(TrayStatusItemLooksTest, WithoutATrayNothingIsLookedAtUntilOneStartsAndTheLooksEndWithIt) {
    simulated.systemTray.trayRuns = false;
    item.show();
    simulated.mainQueue.runUntilIdle();
    EXPECT_EQ(simulated.mainQueue.pendingCount(), 0u) << "a look was queued with no tray to look at";

    simulated.systemTray.startTray();
    ASSERT_EQ(simulated.mainQueue.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(simulated.mainQueue.secondsUntilNext(), TrayStatusItem::firstLookSeconds);

    // The tray goes away: the look that comes finds none and queues no other.
    simulated.systemTray.trayRuns = false;
    simulated.mainQueue.advance(TrayStatusItem::firstLookSeconds);
    EXPECT_EQ(simulated.mainQueue.pendingCount(), 0u);
}

TEST_F(TrayStatusItemLooksTest, WithATrayTheLooksSpreadOutAndEnd) {
    simulated.systemTray.trayRuns = true;
    item.show();
    simulated.mainQueue.runUntilIdle();
    ASSERT_EQ(simulated.mainQueue.pendingCount(), 1u);
    // 1 s after showing, then 2, 4, 8 and 16 s apart.
    for (double gap : {1.0, 2.0, 4.0, 8.0, 16.0}) {
        EXPECT_DOUBLE_EQ(simulated.mainQueue.secondsUntilNext(), gap);
        simulated.mainQueue.advance(gap);
    }
    EXPECT_EQ(simulated.mainQueue.pendingCount(), 0u);
}

} // namespace

// Before any activation told where the item is, the panel goes where the pointer is; where the
// pointer cannot be read (Wayland, over the desktop's own windows, where the X server's idea of it
// is stale), to the top right of the main screen, where the desktops keep their status areas.
TEST_F(TrayStatusItemLooksTest, WithoutAnActivationTheItemIsAtThePointerOrWherePointersCannotBeReadTopRight) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCursor::setPos(screen.center() - QPoint(17, 9));
    const std::optional<QRect> atPointer = item.geometry();
    ASSERT_TRUE(atPointer);
    EXPECT_EQ(atPointer->topLeft(), QCursor::pos());

    simulated.systemTray.pointerEverywhere = false;
    const std::optional<QRect> topRight = item.geometry();
    simulated.systemTray.pointerEverywhere = true;
    ASSERT_TRUE(topRight);
    EXPECT_EQ(topRight->topLeft(), screen.topRight());
    EXPECT_EQ(topRight->size(), QSize(1, 1));
}
