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
    QWidget* mainWindow() const override { return nullptr; }
    void checkForUpdates() override { calls.push_back("checkForUpdates"); }
    void quit() override { calls.push_back("quit"); }
    void placeOnShelf(const std::vector<ShelfItem>& items) override {
        for (const ShelfItem& item : items)
            calls.push_back("shelf " + item.text);
    }

    std::vector<std::string> calls;
};

class ShellCommandsTest : public ::testing::Test {
protected:
    ShellCommandsTest() : host(test::simulatedHost()) {}
    ~ShellCommandsTest() override { ShellCommands::install(nullptr); }

    host::SimulatedHost& host;
};

TEST_F(ShellCommandsTest, WithoutAnApplicationEveryCommandIsLoggedAndDoesNothing) {
    ShellCommands& standIn = ShellCommands::shared();
    EXPECT_EQ(standIn.mainWindow(), nullptr);
    standIn.showMainWindow();
    standIn.showSettings();
    standIn.checkForUpdates();
    standIn.quit();
    standIn.placeOnShelf({ShelfItem::file("/tmp/a.png"), ShelfItem::file("/tmp/b.png")});
    for (const char* said : {"show the main window", "show the settings", "check for updates", "quit",
                             "place 2 item(s) on the shelf"})
        EXPECT_TRUE(host.log.contains("app", said)) << said;
}

TEST_F(ShellCommandsTest, AFeatureReachesTheInstalledCommandsAndTheStandInAgainOnceTheyAreRemoved) {
    RecordingShellCommands commands;
    ShellCommands::install(&commands);
    AppNavigationState navigation(host.log, host.mainQueue);
    showMainWindowTab(SidebarSection::clipboard, [] { ShellCommands::shared().showMainWindow(); }, navigation);
    ShellCommands::shared().placeOnShelf({ShelfItem::file("/tmp/out.webp")});
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"showMainWindow", "shelf /tmp/out.webp"}));
    EXPECT_EQ(navigation.sidebarSelection(), SidebarSection::clipboard);

    ShellCommands::install(nullptr);
    ShellCommands::shared().quit();
    EXPECT_EQ(commands.calls.size(), 2u);
    EXPECT_TRUE(host.log.contains("app", "quit"));
}

} // namespace
