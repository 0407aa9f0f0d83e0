/*
 * Asks which running app the Dock icon at a point belongs to, using element trees and positions
 * set up by hand. The lookup starts at the Dock's process, takes the element hit at the point,
 * climbs its parents to an application item, and matches the item's file address with the location
 * of a running app. A step that can't be completed gives no app instead of a guess, and the tables
 * mix a few points that must succeed with many that must not.
 */
#include "CorvellaApp/Dock/DockItemLocator.h"
#include "tests/CorvellaApp/Dock/SimulatedDock.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvella;

namespace {

class DockItemLocatorTest : public ::testing::Test {
protected:
    // Reduces the app to its display name for easy comparison, so an app without a name would look
    // like no app.
    std::optional<std::string> appAt(double x, double y) {
        const std::optional<host::RunningApplication> app =
            DockItemLocator::runningApp(sim.workspace, sim.accessibility, x, y);
        if (!app)
            return std::nullopt;
        return app->localizedName;
    }

    host::SimulatedHost& sim = test::simulatedHost();
    test::SimulatedDock dock{sim};
};

TEST_F(DockItemLocatorTest, FindsOnlyTheRunningApplicationOfAnApplicationItem) {
    const host::RunningApplication notes = dock.launch("com.example.notes", "Notes");
    const host::RunningApplication mail = dock.launch("com.example.mail", "Mail");
    dock.addAppItem(10, 1000, "Notes");
    // The item itself is hit, with a location written without the trailing slash and with an escape.
    sim.workspace.running(mail.processIdentifier)->bundleLocation = "/Applications/Mail Box.app";
    // The address has to be decoded before it is compared: Mail%20Box.app must match "Mail
    // Box.app".
    sim.desktop.elementsAtPositions[{20, 1000}] = dock.addItem(0, 0, "file:///Applications/Mail%20Box.app");
    dock.addItem(30, 1000, "file:///Users/me/.Trash/", "AXTrashDockItem");
    dock.addItem(40, 1000, "file:///Users/me/Downloads/", "AXFolderDockItem");
    dock.addAppItem(50, 1000, "Calendar"); // kept in the Dock, not running
    const host::AXElement window = dock.addWindow(7, notes);
    sim.desktop.elementsAtPositions[{60, 300}] = window;
    // An element of another process that claims to be a Dock item.
    sim.desktop.elementsAtPositions[{70, 1000}] = sim.desktop.addElement(
        test::SimulatedDock::pid(notes), {{"AXRole", std::string("AXDockItem")},
                                          {"AXSubrole", std::string("AXApplicationDockItem")},
                                          {"AXURL", host::AXUrl{"file:///Applications/Notes.app/"}}});

    // Nothing was placed at x = 80, so that point stands for an empty hit.
    const struct {
        double x, y;
        std::optional<std::string> app;
    } cases[] = {
        {10, 1000, "Notes"},      {20, 1000, "Mail"},      {30, 1000, std::nullopt}, {40, 1000, std::nullopt},
        {50, 1000, std::nullopt}, {60, 300, std::nullopt}, {70, 1000, std::nullopt}, {80, 1000, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appAt(c.x, c.y), c.app) << c.x;
}

TEST_F(DockItemLocatorTest, TwoApplicationsFromOneLocationGiveTheFirstListed) {
    dock.launch("com.example.notes", "Notes");
    host::RunningApplication second = dock.launch("com.example.notes", "Notes");
    // The two apps share identifier and location, so only a changed name can tell which one was
    // returned.
    sim.workspace.running(second.processIdentifier)->localizedName = "Second Notes";
    dock.addAppItem(10, 1000, "Notes");
    EXPECT_EQ(appAt(10, 1000), "Notes");
}

TEST_F(DockItemLocatorTest, WithoutADockThereIsNoItemAndNoHitTest) {
    dock.launch("com.example.notes", "Notes");
    dock.addAppItem(10, 1000, "Notes");
    sim.workspace.quit("com.apple.dock");
    // Drops the requests made so far, so an empty list below means that the lookup gave up before
    // asking for any element.
    sim.desktop.clearRequests();
    EXPECT_EQ(appAt(10, 1000), std::nullopt);
    EXPECT_TRUE(sim.desktop.requests().empty());
}

TEST_F(DockItemLocatorTest, BadTreesAndPointsAreNeverActedOn) {
    dock.launch("com.example.notes", "Notes");
    const host::AXElement item = dock.addAppItem(10, 1000, "Notes");
    // The elements below belong to the Dock's own process, so it is their shape that gets them
    // refused, not their owner.
    const std::int32_t dockPid = test::SimulatedDock::pid(dock.dock);

    // Two elements that are each other's parent.
    const host::AXElement first = sim.desktop.addElement(dockPid, {{"AXRole", std::string("AXGroup")}});
    const host::AXElement second =
        sim.desktop.addElement(dockPid, {{"AXRole", std::string("AXGroup")}, {"AXParent", first}});
    // The loop can be closed only now that both elements exist. A climb without a limit would
    // never return from it.
    sim.desktop.setAttribute(first, "AXParent", second);
    sim.desktop.elementsAtPositions[{20, 1000}] = first;

    // A chain far deeper than any Dock, ending in the item.
    host::AXElement deepest = item;
    // The chain does end in a valid item, so an empty result shows that the climb is limited in
    // depth and not just guarded against loops.
    for (int level = 0; level < 200; ++level)
        deepest =
            sim.desktop.addElement(dockPid, {{"AXRole", std::string("AXGroup")}, {"AXParent", deepest}});
    sim.desktop.elementsAtPositions[{30, 1000}] = deepest;

    // A parent that cannot be read, and an element whose role times out but whose parent is the item.
    const host::AXElement orphan = sim.desktop.addElement(dockPid, {{"AXRole", std::string("AXImage")}});
    sim.desktop.failAttribute(orphan, "AXParent", host::AXError::cannotComplete);
    sim.desktop.elementsAtPositions[{40, 1000}] = orphan;
    const host::AXElement slow = sim.desktop.addElement(dockPid, {{"AXParent", item}});
    // A role that can't be read doesn't stop the climb as an unreadable parent does: the next step
    // finds the item, hence "Notes" for x = 50.
    sim.desktop.failAttribute(slow, "AXRole", host::AXError::cannotComplete);
    sim.desktop.elementsAtPositions[{50, 1000}] = slow;

    // An item whose address is not a file, or is missing.
    sim.desktop.elementsAtPositions[{60, 1000}] = dock.addItem(0, 0, "https://example.com/Notes.app");
    const host::AXElement noUrl = dock.addItem(1, 1, "file:///Applications/Notes.app");
    sim.desktop.failAttribute(noUrl, "AXURL", host::AXError::noValue);
    sim.desktop.elementsAtPositions[{70, 1000}] = noUrl;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 1e300 is a finite double but lies beyond the range of a float, so testing for NaN and
    // infinity alone would not catch it.
    const struct {
        double x, y;
        std::optional<std::string> app;
    } cases[] = {
        {20, 1000, std::nullopt},      {30, 1000, std::nullopt}, {40, 1000, std::nullopt},
        {50, 1000, "Notes"},           {60, 1000, std::nullopt}, {70, 1000, std::nullopt},
        {nan, 1000, std::nullopt},     {10, nan, std::nullopt},  {1e300, 1000, std::nullopt},
        {10, -INFINITY, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appAt(c.x, c.y), c.app) << c.x << "," << c.y;

    // A Dock that does not answer.
    sim.desktop.unresponsiveProcesses[dockPid] = host::AXError::cannotComplete;
    EXPECT_EQ(appAt(10, 1000), std::nullopt);
}

} // namespace
