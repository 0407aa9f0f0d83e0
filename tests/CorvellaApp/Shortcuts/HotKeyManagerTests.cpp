/*
 * Covers global shortcuts from their stored form to a delivered press: loading the key code and
 * modifiers, spelling them for display, registering one shortcut per action, and learning where
 * the desktop put it. A press comes from the simulated system with an identifier or a name, is
 * turned into an action and waits on the main queue before the manager's callback runs, so tests
 * drain the queue before they look at the result. Stored values, refusals and places live in the
 * simulated host and have to be set before the start() or update() they should affect.
 */
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

// Modifier bits under short names. In the numbers expected below, control and option together are
// 0x1800, and shift and cmd together are 0x0300.
constexpr std::uint32_t cmd = HotKey::cmdKey;
constexpr std::uint32_t shift = HotKey::shiftKey;
constexpr std::uint32_t option = HotKey::optionKey;
constexpr std::uint32_t control = HotKey::controlKey;

class HotKeyManagerTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    std::vector<HotKeyAction> pressed;
    // The manager is returned without being started, so a test can still set up refusals, spies
    // and callbacks. Its callback captures the fixture and adds to the pressed list.
    std::unique_ptr<HotKeyManager> make() {
        return std::make_unique<HotKeyManager>(
            HotKeyManager::Dependencies{sim.userDefaults, sim.globalHotKeys, sim.mainQueue},
            [this](HotKeyAction action) { pressed.push_back(action); });
    }
};

} // namespace

TEST(HotKeyActionTest, IdentifiersAndSettingsFollowTheCaseOrder) {
    // Identifiers count from 1 in the order of the cases, so with six actions 0 and 7 are the
    // nearest values that must give none.
    EXPECT_EQ(HotKeyActions::identifier(HotKeyAction::togglePanel), 1u);
    EXPECT_EQ(HotKeyActions::identifier(HotKeyAction::dropZone), 6u);
    EXPECT_EQ(HotKeyActions::fromIdentifier(2), HotKeyAction::clipboardPanel);
    EXPECT_FALSE(HotKeyActions::fromIdentifier(0));
    EXPECT_FALSE(HotKeyActions::fromIdentifier(7));
    EXPECT_EQ(HotKeyActions::keyCodeSetting(HotKeyAction::clipboardPanel), "hotkey.clipboardPanel.keyCode");
    EXPECT_EQ(HotKeyActions::modifiersSetting(HotKeyAction::pinWindow), "hotkey.pinWindow.modifiers");
    EXPECT_EQ(fromString<HotKeyAction>("keepAwake"), HotKeyAction::keepAwake);
    // Names are matched with exact case, which matters because they are part of the settings keys.
    EXPECT_FALSE(fromString<HotKeyAction>("KeepAwake"));
}

TEST(HotKeyTest, LoadFallsBackToTheDefaultForAnythingButTwoExactUInt32Numbers) {
    auto& defaults = test::simulatedHost().userDefaults;
    // Key code 0 is a real key, shown as A further down, so a stored zero cannot be taken to mean
    // that nothing is stored.
    const HotKey keepAwakeDefault{0, control | option};
    using Value = std::optional<host::DefaultsValue>;
    struct Case {
        const char* name;
        Value keyCode;
        Value modifiers;
        HotKey expected;
    };
    // The pair is taken whole or not at all: a good key code of 40 is dropped when the modifiers
    // are missing or not a number. Floating-point values pass if they are whole, so 40.0 loads and
    // 40.5 does not. 4294967295 is the largest value that fits 32 bits and loads; one more falls
    // back to the default instead of wrapping to 0.
    const Case cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, keepAwakeDefault},
        {"key code only", std::int64_t{40}, std::nullopt, keepAwakeDefault},
        {"both stored", std::int64_t{40}, std::int64_t{cmd}, {40, cmd}},
        {"whole floating-point numbers", 40.0, 256.0, {40, cmd}},
        {"fractional number", 40.5, std::int64_t{cmd}, keepAwakeDefault},
        {"minus one", std::int64_t{-1}, std::int64_t{cmd}, keepAwakeDefault},
        {"text", std::string("40"), std::int64_t{cmd}, keepAwakeDefault},
        {"Boolean", true, std::int64_t{cmd}, keepAwakeDefault},
        {"largest", std::int64_t{4294967295}, std::int64_t{0}, {4294967295u, 0}},
        {"beyond 32 bits", std::int64_t{4294967296}, std::int64_t{0}, keepAwakeDefault},
        {"modifiers not a number", std::int64_t{40}, std::vector<std::string>{"x"}, keepAwakeDefault},
    };
    for (const Case& c : cases) {
        // Both keys are cleared for each case. Otherwise a value left by the case before could
        // complete a pair that this one stores only half of.
        defaults.remove("hotkey.keepAwake.keyCode");
        defaults.remove("hotkey.keepAwake.modifiers");
        if (c.keyCode)
            defaults.set("hotkey.keepAwake.keyCode", *c.keyCode);
        if (c.modifiers)
            defaults.set("hotkey.keepAwake.modifiers", *c.modifiers);
        EXPECT_EQ(HotKey::load(HotKeyAction::keepAwake, defaults), c.expected) << c.name;
    }
}

TEST(HotKeyTest, DisplayStringsPutModifiersInTheirOrderBeforeTheKeyName) {
    auto& layout = test::simulatedHost().globalHotKeys;
    // The layout gives the lower-case letter and the expected text has the capital (bytes C3 84
    // for C3 A4), so upper-casing has to work beyond ASCII.
    layout.layout[39] = "\xC3\xA4"; // ä on a German layout
    struct Case {
        HotKey hotKey;
        const char* text;
    };
    // The text puts Ctrl, Alt, Shift and Super in that order however the flags are combined. A
    // code without a name is shown by its number, as in Key 50.
    const Case cases[] = {
        {{2, control | option}, "Ctrl+Alt+D"},
        {{9, shift | cmd}, "Shift+Super+V"},
        {{36, cmd | shift}, "Shift+Super+Return"},
        {{50, control}, "Ctrl+Key 50"},
        {{49, cmd | shift | option | control}, "Ctrl+Alt+Shift+Super+Space"},
        {{96, shift | control}, "Ctrl+Shift+F5"},
        {{0, shift | option}, "Alt+Shift+A"},
        {{17, cmd | option}, "Alt+Super+T"},
        {{48, cmd | control}, "Ctrl+Super+Tab"},
        {{53, 0}, "Esc"},
        {{111, option}, "Alt+F12"},
        {{39, control}, "Ctrl+\xC3\x84"},
        {{70000, control}, "Ctrl+Key 70000"},
        {{4294967295u, 0}, "Key 4294967295"},
    };
    // Cut to 16 bits, 70000 would become 4464, the code of another key, so that number must not
    // turn up among the lookups.
    for (const Case& c : cases)
        EXPECT_EQ(c.hotKey.displayString(layout), c.text);
    // Codes beyond the layout's 16-bit range are never handed to it.
    for (std::uint16_t code : layout.layoutLookups)
        EXPECT_NE(code, static_cast<std::uint16_t>(70000 & 0xFFFF));
}

TEST_F(HotKeyManagerTest, StartRegistersTheSixDefaultsUnderTheirIdentifiers) {
    auto manager = make();
    // Making a manager registers nothing; that waits for start().
    EXPECT_TRUE(sim.globalHotKeys.live().empty());
    manager->start();
    const auto live = sim.globalHotKeys.live();
    ASSERT_EQ(live.size(), 6u);
    // Key code and modifiers of each default, in the order of the identifiers: the entry at index
    // 0 belongs to identifier 1.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{
        {2, 0x1800}, {9, 0x0300}, {0, 0x1800}, {8, 0x1800}, {17, 0x1800}, {6, 0x1800}};
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(live[index].keyCode, expected[index].first);
        EXPECT_EQ(live[index].modifiers, expected[index].second);
        EXPECT_EQ(live[index].identifier,
                  (host::HotKeyIdentifier{0x4356484B, static_cast<std::uint32_t>(index + 1)}));
    }
    EXPECT_TRUE(manager->failed().empty());

    // A second start replaces all six and installs no second handler.
    manager->start();
    EXPECT_EQ(sim.globalHotKeys.live().size(), 6u);
    // The first six have to be released before the same combinations are registered again, as a
    // combination that is still live is refused.
    EXPECT_EQ(sim.globalHotKeys.unregisterCalls, 6u);
    EXPECT_EQ(sim.globalHotKeys.handlerCount(), 1u);
}

TEST_F(HotKeyManagerTest, PressesReachOnPressOnALaterTurnAndUnknownIdentifiersAreIgnored) {
    auto manager = make();
    manager->start();
    // The press finds its registration and reports true at once, but the action only reaches the
    // callback when the main queue runs.
    EXPECT_TRUE(sim.globalHotKeys.press(9, shift | cmd));
    EXPECT_TRUE(pressed.empty());
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(pressed, std::vector<HotKeyAction>{HotKeyAction::clipboardPanel});

    // 0 and 7 belong to no action and are dropped. The last one carries a foreign signature and
    // still arrives as dropZone, because only its number 6 is used.
    sim.globalHotKeys.deliver({0x4356484B, 0});
    sim.globalHotKeys.deliver({0x4356484B, 7});
    sim.globalHotKeys.deliver({0x41424344, 6}); // the signature is not compared
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(pressed, (std::vector<HotKeyAction>{HotKeyAction::clipboardPanel, HotKeyAction::dropZone}));

    // A press still queued when the manager goes away reaches nobody.
    sim.globalHotKeys.press(2, control | option);
    // The press is queued before the manager is destroyed, so the queued work has to find out that
    // its manager is gone when it runs, rather than use a stale pointer.
    manager.reset();
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(HotKeyManagerTest, ARefusedShortcutFailsUntilAnUpdateSucceeds) {
    // Marks the default combination of keepAwake as taken by someone else. It has to be in place
    // before start(), which then gets five of the six registered.
    sim.globalHotKeys.taken = {{0, control | option}};
    auto manager = make();
    QSignalSpy failedChanges(manager.get(), &HotKeyManager::failedChanged);
    manager->start();
    EXPECT_EQ(manager->failed(), HotKeyActionSet{HotKeyAction::keepAwake});
    EXPECT_EQ(sim.globalHotKeys.live().size(), 5u);
    EXPECT_FALSE(sim.globalHotKeys.press(0, control | option));
    EXPECT_EQ(failedChanges.count(), 1);

    // Refused again: stays failed without telling anyone again.
    manager->update(HotKeyAction::keepAwake, {0, control | option});
    EXPECT_EQ(failedChanges.count(), 1);

    QSignalSpy hotKeyChanges(manager.get(), &HotKeyManager::hotKeysChanged);
    // A free combination clears the failure, which is the second change of the failed set. The new
    // keys are also stored under the action's two settings, where the next manager finds them.
    manager->update(HotKeyAction::keepAwake, {40, control | option});
    EXPECT_TRUE(manager->failed().empty());
    EXPECT_EQ(failedChanges.count(), 2);
    EXPECT_EQ(hotKeyChanges.count(), 1);
    EXPECT_EQ(sim.userDefaults.integer("hotkey.keepAwake.keyCode"), 40);
    EXPECT_EQ(sim.userDefaults.integer("hotkey.keepAwake.modifiers"), 0x1800);
    EXPECT_TRUE(sim.globalHotKeys.press(40, control | option));
    EXPECT_EQ(sim.globalHotKeys.live().size(), 6u);

    // The stored shortcut is what a new manager loads.
    auto next = make();
    EXPECT_EQ(next->hotKey(HotKeyAction::keepAwake), (HotKey{40, control | option}));
}

TEST_F(HotKeyManagerTest, TheManagerStartedLastReceivesThePressesAndOnceItIsGoneTheOneBefore) {
    std::vector<HotKeyAction> first;
    HotKeyManager older({sim.userDefaults, sim.globalHotKeys, sim.mainQueue},
                        [&first](HotKeyAction action) { first.push_back(action); });
    older.start();
    auto newer = make();
    // The combinations are the same: the newer manager's registrations are refused while the
    // older ones live, which the system would do as well.
    newer->start();
    EXPECT_EQ(newer->failed().size(), 6u);
    // The live registration is the older manager's, yet the press goes to the newer one: both use
    // the same identifiers, and the manager started last is the one that hears them.
    sim.globalHotKeys.press(2, control | option);
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(pressed, std::vector<HotKeyAction>{HotKeyAction::togglePanel});

    // A press on its way when the newer manager goes reaches nobody; the next one the older.
    sim.globalHotKeys.press(2, control | option);
    // The press was handed to the newer manager before it went, so it is lost with it and does not
    // pass to the older one.
    newer.reset();
    sim.mainQueue.runUntilIdle();
    EXPECT_TRUE(first.empty());
    sim.globalHotKeys.press(2, control | option);
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(first, std::vector<HotKeyAction>{HotKeyAction::togglePanel});
    EXPECT_EQ(pressed, std::vector<HotKeyAction>{HotKeyAction::togglePanel});
}

// A desktop that answers after the registration (the portal) decides: a shortcut it did not take
// fails as a refused one does, one that went elsewhere shows where; a manager that is gone hears
// nothing of it.
TEST_F(HotKeyManagerTest, TheDesktopsLaterAnswerDecidesWhichShortcutsFail) {
    // Set before start(), so all six registrations first count as placed with the portal and none
    // has failed until the desktop answers.
    sim.globalHotKeys.place = host::HotKeyPlace::desktopPortal;
    auto manager = make();
    manager->start();
    ASSERT_TRUE(manager->failed().empty());
    QSignalSpy failedChanges(manager.get(), &HotKeyManager::failedChanged);

    // The numbers follow the order of the actions: 2 is clipboardPanel and 6 is dropZone.
    const host::HotKeyIdentifier clipboard{HotKeyManager::signature, 2};
    const host::HotKeyIdentifier dropZone{HotKeyManager::signature, 6};
    ASSERT_TRUE(sim.globalHotKeys.decide(clipboard, host::HotKeyPlace::refused));
    ASSERT_TRUE(sim.globalHotKeys.decide(dropZone, host::HotKeyPlace::displayGrab));
    EXPECT_EQ(manager->failed(), HotKeyActionSet{HotKeyAction::clipboardPanel});
    EXPECT_EQ(manager->place(HotKeyAction::clipboardPanel), host::HotKeyPlace::refused);
    EXPECT_EQ(manager->place(HotKeyAction::dropZone), host::HotKeyPlace::displayGrab);
    EXPECT_EQ(manager->place(HotKeyAction::togglePanel), host::HotKeyPlace::desktopPortal);
    // Two answers came but only the refusal changed the failed set. A display grab is another
    // place for the shortcut, not a failure.
    EXPECT_EQ(failedChanges.count(), 1);

    // New keys replace the refused registration, which the desktop then takes.
    const std::size_t unregistered = sim.globalHotKeys.unregisterCalls;
    manager->update(HotKeyAction::clipboardPanel, {9, control | option});
    // A registration that was refused later still has to be released, so changing its keys costs
    // exactly one more unregister call.
    EXPECT_EQ(sim.globalHotKeys.unregisterCalls, unregistered + 1);
    EXPECT_TRUE(manager->failed().empty());
    EXPECT_EQ(manager->place(HotKeyAction::clipboardPanel), host::HotKeyPlace::desktopPortal);

    manager.reset();
    EXPECT_TRUE(sim.globalHotKeys.decide(dropZone, host::HotKeyPlace::refused)); // nobody listening: no crash
}

TEST_F(HotKeyManagerTest, ADesktopThatKeepsTheShortcutsHearsThemByNameAndTheManagerKnowsWhere) {
    sim.globalHotKeys.place = host::HotKeyPlace::desktopShortcuts;
    int written = 0;
    auto manager = make();
    // Installed before start(), so that it hears of the entries written for the first six
    // registrations.
    manager->setDesktopEntriesWritten([&written] { ++written; });
    QSignalSpy placeChanges(manager.get(), &HotKeyManager::placesChanged);
    manager->start();

    // Each action is named after its raw value and titled for the desktop's settings.
    ASSERT_EQ(sim.globalHotKeys.descriptions.size(), 6u);
    // The descriptions are looked up by identifier, so 2 is clipboardPanel here as well. The first
    // part is the name a press comes back with, the second the title shown to the user.
    EXPECT_EQ(sim.globalHotKeys.descriptions[2].first, "clipboardPanel");
    EXPECT_EQ(sim.globalHotKeys.descriptions[2].second, "Corvella: Open the clipboard history");
    EXPECT_EQ(manager->place(HotKeyAction::clipboardPanel), host::HotKeyPlace::desktopShortcuts);
    // Each of the six registrations reports its place and its written entry separately.
    EXPECT_EQ(placeChanges.count(), 6);
    EXPECT_EQ(written, 6);

    // A press the desktop hands over by name is a press like any other; an unknown name is none.
    EXPECT_TRUE(sim.globalHotKeys.deliverPress("clipboardPanel"));
    EXPECT_FALSE(sim.globalHotKeys.deliverPress("clipboardpanel"));
    EXPECT_FALSE(sim.globalHotKeys.deliverPress(""));
    sim.mainQueue.runUntilIdle();
    EXPECT_EQ(pressed, std::vector<HotKeyAction>{HotKeyAction::clipboardPanel});

    // A refused shortcut has no place; where it lands again, it has.
    sim.globalHotKeys.taken = {{40, control | option}};
    manager->update(HotKeyAction::keepAwake, {40, control | option});
    EXPECT_EQ(manager->place(HotKeyAction::keepAwake), host::HotKeyPlace::refused);
    EXPECT_FALSE(manager->places().contains(HotKeyAction::keepAwake));
    // Delivery by name needs a registration too: the name is valid, but its shortcut was refused,
    // so the press goes nowhere.
    EXPECT_FALSE(sim.globalHotKeys.deliverPress("keepAwake"));
    // The next registration lands in the program's own windows only. That is a place, so the
    // action is listed again, but no desktop entry is written for it and the count stays at 6.
    sim.globalHotKeys.place = host::HotKeyPlace::ownWindowsOnly;
    manager->update(HotKeyAction::keepAwake, {41, control | option});
    EXPECT_EQ(manager->place(HotKeyAction::keepAwake), host::HotKeyPlace::ownWindowsOnly);
    EXPECT_EQ(written, 6); // a grab outlives nothing
}
