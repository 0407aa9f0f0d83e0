// The menu bar's icon mode and tab order, kept in the user defaults.
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvella;

namespace {

using enum MenuBarTab;
using Texts = std::vector<std::string>;

// The fixture holds no preferences object. A test fills the user defaults first and builds its
// own, since stored values have to be in place by then.
class MenuBarPreferencesTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
};

} // namespace

TEST_F(MenuBarPreferencesTest, NothingStoredGivesTheDefaultsAndLoadingWritesNothing) {
    MenuBarPreferences preferences(sim.userDefaults);
    EXPECT_EQ(preferences.iconMode(), MenuBarIconMode::glyph);
    EXPECT_EQ(preferences.tabOrder(),
              (MenuBarTabOrder{clipboard, overview, cleanup, MenuBarTab::system, tools}));
    // The initial tab is the head of the order: clipboard here, and system where a stored order
    // begins with system.
    EXPECT_EQ(MenuBarNavigation::initialTab(preferences), clipboard);
    EXPECT_TRUE(sim.userDefaults.snapshot().empty());
}

TEST_F(MenuBarPreferencesTest, StoredValuesAreReadDefensively) {
    sim.userDefaults.set(MenuBarPreferences::iconModeKey, std::string("cpuChart"));
    // The second system is a duplicate and weather names no tab, so system and overview are left.
    // The tabs not named follow in their default order: clipboard, cleanup, tools. Four stored
    // texts thus give all five tabs, each once.
    sim.userDefaults.set(MenuBarPreferences::tabOrderKey, Texts{"system", "system", "weather", "overview"});
    MenuBarPreferences preferences(sim.userDefaults);
    EXPECT_EQ(preferences.iconMode(), MenuBarIconMode::cpuChart);
    EXPECT_EQ(preferences.tabOrder(),
              (MenuBarTabOrder{MenuBarTab::system, overview, clipboard, cleanup, tools}));
    EXPECT_EQ(MenuBarNavigation::initialTab(preferences), MenuBarTab::system);
    // The stored order stays as it was until the next change.
    EXPECT_EQ(sim.userDefaults.stringList(MenuBarPreferences::tabOrderKey),
              (Texts{"system", "system", "weather", "overview"}));

    // A value of another type reads as nothing stored: a single text is no order.
    sim.userDefaults.set(MenuBarPreferences::iconModeKey, std::int64_t{2});
    sim.userDefaults.set(MenuBarPreferences::tabOrderKey, std::string("tools"));
    MenuBarPreferences wrongTypes(sim.userDefaults);
    EXPECT_EQ(wrongTypes.iconMode(), MenuBarIconMode::glyph);
    EXPECT_EQ(wrongTypes.tabOrder(), MenuBarChoices::defaultTabOrder);
}

TEST_F(MenuBarPreferencesTest, AssigningWritesEveryTimeButTellsOnlyOfChanges) {
    MenuBarPreferences preferences(sim.userDefaults);
    QSignalSpy iconChanges(&preferences, &MenuBarPreferences::iconModeChanged);

    // Glyph is already the mode while nothing is stored. The key goes from absent to "glyph", yet
    // the mode is the same, so no signal is sent.
    preferences.setIconMode(MenuBarIconMode::glyph);
    EXPECT_EQ(sim.userDefaults.string(MenuBarPreferences::iconModeKey), "glyph");
    EXPECT_EQ(iconChanges.count(), 0);

    preferences.setIconMode(MenuBarIconMode::cpuPercent);
    EXPECT_EQ(sim.userDefaults.string(MenuBarPreferences::iconModeKey), "cpuPercent");
    EXPECT_EQ(iconChanges.count(), 1);

    // Removed behind the object's back: it still holds cpuPercent, so the same assignment is no
    // change and the count stays at 1. The value must be stored again all the same, which a setter
    // returning early on an equal value would miss.
    sim.userDefaults.remove(MenuBarPreferences::iconModeKey);
    preferences.setIconMode(MenuBarIconMode::cpuPercent);
    EXPECT_EQ(sim.userDefaults.string(MenuBarPreferences::iconModeKey), "cpuPercent");
    EXPECT_EQ(iconChanges.count(), 1);
}

TEST_F(MenuBarPreferencesTest, MovingStoresTheSwappedOrderAtOnceAndEdgesStayPut) {
    MenuBarPreferences preferences(sim.userDefaults);
    QSignalSpy orderChanges(&preferences, &MenuBarPreferences::tabOrderChanged);

    // Clipboard is first and tools last, so each step would leave the list. Unlike an icon mode
    // assigned again, a move that changes nothing also writes nothing.
    preferences.move(clipboard, -1);
    preferences.move(tools, +1);
    EXPECT_EQ(orderChanges.count(), 0);
    EXPECT_FALSE(sim.userDefaults.value(MenuBarPreferences::tabOrderKey));

    // Cleanup at index 2 changes places with system at index 3, and the other three keep theirs.
    // One swap gives one signal.
    preferences.move(cleanup, +1);
    EXPECT_EQ(orderChanges.count(), 1);
    EXPECT_EQ(preferences.tabOrder(),
              (MenuBarTabOrder{clipboard, overview, MenuBarTab::system, cleanup, tools}));
    EXPECT_EQ(sim.userDefaults.stringList(MenuBarPreferences::tabOrderKey),
              (Texts{"clipboard", "overview", "system", "cleanup", "tools"}));

    // A reload sees the moved order.
    EXPECT_EQ(MenuBarPreferences(sim.userDefaults).tabOrder(), preferences.tabOrder());
}

TEST_F(MenuBarPreferencesTest, TheShownTabTellsOnlyOfChanges) {
    MenuBarNavigation navigation(clipboard);
    QSignalSpy changes(&navigation, &MenuBarNavigation::tabChanged);
    navigation.setTab(clipboard);
    EXPECT_EQ(changes.count(), 0);
    navigation.setTab(tools);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(navigation.tab(), tools);
}
