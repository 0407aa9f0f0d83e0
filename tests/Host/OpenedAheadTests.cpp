// Handles opened ahead on another thread, and D-Bus connections made on first use.
#include "Host/Linux/DBus/BusOnDemand.h"
#include "Host/Linux/OpenedAhead.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace corvella::host;

namespace {

std::vector<int*> closed;

void recordClose(int* handle) {
    closed.push_back(handle);
}

int connects = 0;

QDBusConnection countedConnect() {
    ++connects;
    return QDBusConnection(QStringLiteral("corvella-test-never-connected"));
}

} // namespace

TEST(OpenedAheadTest, TheHandleOpenedOnAnotherThreadIsTakenOnceAndOnlyUntakenOnesAreClosed) {
    int first = 1;
    int second = 2;
    closed.clear();
    {
        OpenedAhead<int*> taken(recordClose);
        OpenedAhead<int*> untaken(recordClose);
        // Not prepared: the owner opens the handle itself.
        EXPECT_FALSE(taken.take());

        std::function<void()> openFirst = taken.prepare([&first] { return &first; });
        // A second preparation before the take changes nothing.
        std::function<void()> again = taken.prepare([&second] { return &second; });
        std::function<void()> openSecond = untaken.prepare([&second] { return &second; });
        std::thread opener([&] {
            again();
            openFirst();
            openSecond();
        });
        EXPECT_EQ(taken.take(), std::optional<int*>(&first)); // waits for the opening if need be
        EXPECT_FALSE(taken.take());                           // handed over once
        opener.join();
    }
    // The handle taken belongs to its taker; the one never taken is closed with its owner.
    EXPECT_EQ(closed, std::vector<int*>{&second});
}

TEST(OpenedAheadTest, WorkDroppedWithoutRunningLeavesTheOpeningToTheOwner) {
    closed.clear();
    {
        OpenedAhead<int*> ahead(recordClose);
        {
            std::function<void()> dropped = ahead.prepare([] { return static_cast<int*>(nullptr); });
        }
        EXPECT_FALSE(ahead.take()); // does not wait forever
    }
    {
        // An opening that failed hands over no handle and closes nothing.
        OpenedAhead<int*> failed(recordClose);
        failed.prepare([] { return static_cast<int*>(nullptr); })();
    }
    EXPECT_TRUE(closed.empty());
}

TEST(BusOnDemandTest, ConnectsOnFirstUseOnlyAndOnce) {
    connects = 0;
    BusOnDemand bus(&countedConnect);
    EXPECT_FALSE(bus.made());
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(bus.get().isConnected());
    EXPECT_TRUE(bus.made());
    (void)bus.get();
    EXPECT_EQ(connects, 1);

    // A connection given is used as it is.
    const BusOnDemand given(QDBusConnection(QStringLiteral("corvella-test-never-connected")));
    EXPECT_TRUE(given.made());
}
