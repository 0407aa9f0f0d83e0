/*
 * Checks how windows and running applications become one ordered list of tiles for a chosen scope.
 * The tests share a desktop of three applications and five windows, change one condition each and
 * compare the ids in order. An id is "w" with a window number, or "a" with a process number for an
 * application tile. The focus history and the remembered desktops also shape the result, so
 * earlier calls in a test matter.
 */
#include "tests/CorvellaApp/Switcher/SwitcherDesktop.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

// Reduces the items to their ids, so one comparison covers both content and order.
std::vector<std::string> ids(const std::vector<SwitcherItem>& items) {
    std::vector<std::string> result;
    for (const SwitcherItem& item : items)
        result.push_back(item.id());
    return result;
}

class WindowInventoryTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    test::SwitcherDesktop desktop{sim};
    // The launches run as member initialisers, so desktop must stay declared above them.
    host::RunningApplication mail = desktop.launch("Mail");
    host::RunningApplication notes = desktop.launch("Notes");
    host::RunningApplication idle = desktop.launch("Idle");

    void SetUp() override {
        desktop.addWindow(1, mail, 1);
        desktop.addWindow(2, notes, 2);
        desktop.addWindow(3, mail, 1).minimized = true;
        sim.desktop.window(3)->onScreen = false;
        desktop.addWindow(4, notes, 1).layer = 3; // floating: never a tile
        desktop.addWindow(5, mail, 1).frame = {0, 0, 59, 400}; // too narrow
        // Started ahead of the activations. Mail is activated last, which gives the application
        // order Mail, Notes, Idle.
        desktop.apps.start();
        desktop.activate(notes);
        desktop.activate(mail);
    }

    std::string pidText(const host::RunningApplication& app) const { return std::to_string(app.processIdentifier); }
};

} // namespace

TEST_F(WindowInventoryTest, AllDesktopsListsEveryWindowThenAppsWithoutOne) {
    // Puts window 2 first although Mail is the front application. The minimized window 3 is still
    // listed.
    desktop.focusHistory.record(2);
    EXPECT_EQ(ids(WindowInventory::items(SwitcherScope::allDesktops, desktop.sources())),
              (std::vector<std::string>{"w2", "w1", "w3", "a" + pidText(idle)}));
}

TEST_F(WindowInventoryTest, CurrentDesktopKeepsTheShownDesktopsOnly) {
    const std::vector<SwitcherItem> items = WindowInventory::items(SwitcherScope::currentDesktop, desktop.sources());
    // Notes has a window on desktop 2, so it gets no application tile either.
    EXPECT_EQ(ids(items), (std::vector<std::string>{"w1", "w3", "a" + pidText(idle)}));
    // Building the list for the current desktop also stores which desktop each display shows,
    // which the next test relies on.
    EXPECT_EQ(desktop.desktopHistory.lastDesktops().at("Main"), 1u);
}

TEST_F(WindowInventoryTest, AFullScreenDesktopInFrontStillShowsTheLastNormalOne) {
    WindowInventory::items(SwitcherScope::currentDesktop, desktop.sources()); // remembers desktop 1
    // Desktop 9 is full screen, so the list joins its window 6 with those of the remembered
    // desktop 1. Window 2 on desktop 2 stays out.
    sim.desktop.displays = {{"Main", 9, {{1, false}, {2, false}, {9, true}}}};
    sim.desktop.activeSpace = 9;
    desktop.addWindow(6, notes, 9).onScreen = true;
    const std::vector<std::string> shown =
        ids(WindowInventory::items(SwitcherScope::currentDesktop, desktop.sources()));
    EXPECT_EQ(shown, (std::vector<std::string>{"w6", "w1", "w3", "a" + pidText(idle)}));
}

TEST_F(WindowInventoryTest, WithoutDesktopFunctionsOnlyOnScreenWindowsCountAllOnTheActiveDesktop) {
    sim.windowServer.missing.insert(host::WindowServer::Function::copySpacesForWindows);
    sim.windowServer.missing.insert(host::WindowServer::Function::copyManagedDisplaySpaces);
    const std::vector<SwitcherItem> items = WindowInventory::items(SwitcherScope::allDesktops, desktop.sources());
    // Windows 2 and 3 are not on screen, so Notes falls back to an application tile while Mail
    // keeps window 1.
    EXPECT_EQ(ids(items), (std::vector<std::string>{"w1", "a" + pidText(notes), "a" + pidText(idle)}));
    EXPECT_TRUE(items[0].isOnActiveSpace);
    // With no desktop information both scopes must give the same list.
    EXPECT_EQ(ids(WindowInventory::items(SwitcherScope::currentDesktop, desktop.sources())), ids(items));
}

TEST_F(WindowInventoryTest, AnUnreadableWindowListGivesApplicationTilesOnly) {
    sim.windowServer.windowListAvailable = false;
    EXPECT_EQ(ids(WindowInventory::items(SwitcherScope::allDesktops, desktop.sources())),
              (std::vector<std::string>{"a" + pidText(mail), "a" + pidText(notes), "a" + pidText(idle)}));
}
