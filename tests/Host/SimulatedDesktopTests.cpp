// The simulated desktop that feature tests drive: its accessibility elements follow its windows, and
// its symbolic shortcuts outlive one object when they have a state file.
#include "CorvellaCore/Domain/WindowProperties.h"
#include "Host/Simulated/SimulatedHost.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

using namespace corvella;
using namespace corvella::host;

// Windows are added to the desktop and then read and changed through accessibility elements, so
// both sides have to work on the same state.
TEST(SimulatedDesktopTest, ElementsFollowTheWindowsAndRecordChanges) {
    SimulatedHost host;
    host.desktop.addApplication(10, "com.example.editor", "Editor");
    host.desktop.addWindow(1, 10, "One");
    host.desktop.addWindow(2, 10, "Two").subrole = "AXDialog";
    // This window belongs to process 11, so it must be missing from the list of application 10,
    // which has two entries.
    host.desktop.addWindow(3, 11, "Other");

    Accessibility& ax = host.accessibility;
    const auto windows = ax.copyAttributeValue(ax.applicationElement(10), "AXWindows");
    ASSERT_TRUE(windows) << windows.text();
    const auto& list = std::get<std::vector<AXElement>>(*windows);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(ax.windowNumber(list[1]), 2u);
    EXPECT_EQ(std::get<std::string>(ax.copyAttributeValue(list[1], "AXSubrole").value()), "AXDialog");

    EXPECT_TRUE(ax.setAttributeValue(list[0], "AXMinimized", true));
    EXPECT_TRUE(host.desktop.window(1)->minimized);
    EXPECT_TRUE(ax.performAction(list[1], "AXRaise"));
    // Raising moves window 2 ahead of window 1, which was listed first.
    EXPECT_EQ(host.desktop.windows.front().number, 2u);
    // The log holds changes in the order they were made; the attribute reads above leave no entry.
    EXPECT_EQ(host.desktop.requests(),
              (std::vector<std::string>{"set AXMinimized of window 1", "AXRaise window 2"}));

    // The set failure replaces the answer of an attribute that the window does have.
    host.desktop.failAttribute(list[0], "AXMinimized", AXError::cannotComplete);
    EXPECT_EQ(ax.copyAttributeValue(list[0], "AXMinimized"), host::axFailed(AXError::cannotComplete));
}

TEST(SimulatedDesktopTest, WindowListHonoursItsOptions) {
    SimulatedHost host;
    host.desktop.addApplication(10, "", "Editor");
    host.desktop.addWindow(1, 10, "Shown");
    host.desktop.addWindow(2, 10).onScreen = false;
    host.desktop.addWindow(3, 0).layer = -2147483623;

    auto numbers = [&](std::uint32_t options, std::uint32_t relative) {
        std::vector<std::int64_t> result;
        // Kept in a variable because the loop walks an array that belongs to the list.
        const auto list = host.windowServer.windowList(options, relative);
        for (const PropertyValue& window : *list->array())
            result.push_back(*window.find(WindowProperty::number)->integerValue());
        return result;
    };
    // Window 3 is left out as a desktop element, while window 2 is listed although it is off
    // screen. Only optionOnScreenOnly removes it.
    EXPECT_EQ(numbers(WindowServer::excludeDesktopElements, 0), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(numbers(WindowServer::optionOnScreenOnly | WindowServer::excludeDesktopElements, 0),
              (std::vector<std::int64_t>{1}));
    // The second argument matters here: it names the one window wanted, and being off screen does
    // not exclude it.
    EXPECT_EQ(numbers(WindowServer::optionIncludingWindow, 2), (std::vector<std::int64_t>{2}));
    // Copied out, since the list itself ends with this statement.
    const PropertyValue first = host.windowServer.windowList(0, 0)->array()->front();
    EXPECT_EQ(*first.find(WindowProperty::name)->text(), "Shown");
    EXPECT_EQ(*first.find(WindowProperty::bounds)->find(WindowProperty::boundsWidth)->doubleValue(), 800.0);
}

TEST(SimulatedSymbolicHotKeysTest, StateFileIsSharedBetweenInstances) {
    test::TemporaryDirectory folder;
    const auto file = folder.file("symbolic");
    SimulatedSymbolicHotKeys first(file);
    EXPECT_TRUE(first.isEnabled(1));
    EXPECT_EQ(first.setEnabled(1, false), 0);
    // Set on the first object but met by the second, so planned failures travel through the state
    // file as well.
    first.failSetting(2, -1);

    SimulatedSymbolicHotKeys second(file);
    EXPECT_FALSE(second.isEnabled(1));
    EXPECT_EQ(second.setEnabled(2, false), -1);
    // The refused call changed nothing, so shortcut 2 is still enabled.
    EXPECT_TRUE(second.isEnabled(2));
    // The first object also reports the call made on the second, including the one that failed.
    EXPECT_EQ(first.calls(), (std::vector<std::pair<std::int32_t, bool>>{{1, false}, {2, false}}));
}
