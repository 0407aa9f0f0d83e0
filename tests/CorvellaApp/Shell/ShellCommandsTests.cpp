/*
 * Shows that a feature holding only the ShellCommands interface reaches the object behind it. The
 * calls go through a base reference into a recorder, whose list of strings then tells what was
 * asked and in which order.
 */
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/ShellCommands.h"
#include "CorvellaApp/Shell/ShowMainWindowTab.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvella;

namespace {

// Commands that record what a feature asked of them.
class RecordingShellCommands final : public ShellCommands {
public:
    void showMainWindow() override { calls.push_back("showMainWindow"); }
    void showSettings() override { calls.push_back("showSettings"); }
    // Asking for the window is not recorded, and the answer is null.
    QWidget* mainWindow() const override { return nullptr; }
    void checkForUpdates() override { calls.push_back("checkForUpdates"); }
    void quit() override { calls.push_back("quit"); }
    // Adds one entry for each item, so an empty list would leave no trace in the calls.
    void placeOnShelf(const std::vector<ShelfItem>& items) override {
        for (const ShelfItem& item : items)
            calls.push_back("shelf " + item.text);
    }

    std::vector<std::string> calls;
};

TEST(ShellCommandsTest, AFeatureReachesTheCommandsItWasGiven) {
    host::SimulatedHost& host = test::simulatedHost();
    RecordingShellCommands commands;
    ShellCommands& given = commands;
    AppNavigationState navigation(host.log, host.mainQueue);
    // Two effects are checked afterwards: the callback shows the window through the interface, and
    // the navigation state takes the section.
    showMainWindowTab(SidebarSection::clipboard, [&given] { given.showMainWindow(); }, navigation);
    given.placeOnShelf({ShelfItem::file("/tmp/out.webp")});
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"showMainWindow", "shelf /tmp/out.webp"}));
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::clipboard);
}

} // namespace
